// Time behaviour of one fault: the sequence of network states (pre-fault load, fault, pole openings,
// reclosure, second fault, final trip), the protection and breaker contacts a recorder sees, and the
// piecewise waveforms of every measured quantity.
//
// Within one interval of constant network state every quantity is the steady-state 50 Hz sinusoid of
// that state; at a change of state each current gets a decaying DC term that keeps it continuous
// (time constant of the fault loop, X/(ωR) of the Thevenin impedance seen at the fault), voltages
// switch at once, and a pole that has opened carries exactly zero. Breaker poles part a fixed time
// after the trip command and interrupt at the next zero of their current.
#pragma once

#include <array>
#include <vector>

#include "sim/network.h"
#include "sim/setup.h"

namespace velkorn::sim {

// Contacts recorded per unit and per line end, in this order.
enum StatusChannel {
    kTripA,
    kTripB,
    kTripC,
    kTripABC,
    kBreakerA,
    kBreakerB,
    kBreakerC,
    kReclose,
    kStatusPerUnit
};

struct StatusStep {
    double t;
    int value;
};

// Event times in seconds from the first local sample; negative when the event does not happen.
struct EventTimes {
    double inception = -1;
    double evolution = -1;                       // an evolving fault took its later type
    double trip = -1;                            // first local trip command
    int tripMask = 0;                            // phases of the first trip, bit 0 A .. bit 2 C
    std::array<double, 3> poleOpen{-1, -1, -1};  // first opening of each local pole of the faulted unit
    double clear = -1;                           // fault current at the local end ended (last pole open)
    double remoteTrip = -1;
    std::array<double, 3> remotePoleOpen{-1, -1, -1};
    double faultOff = -1;  // arc extinguished
    double recloseCommand = -1;
    double reclose = -1;          // poles closed again
    double secondInception = -1;  // reclosure onto the permanent fault
    double secondTrip = -1;
    double secondClear = -1;
};

class Scenario {
  public:
    explicit Scenario(const SimSetup& setup);

    int UnitCount() const { return units_; }
    // Quantity numbering: local bus Va Vb Vc, then Ia Ib Ic of each unit, then remote bus Va Vb Vc,
    // then the remote line-end currents.
    int QuantityCount() const { return 9 + 3 * units_; }
    static int LocalVoltage(int phase) { return phase; }
    int UnitCurrent(int unit, int phase) const { return 3 + 3 * unit + phase; }
    int RemoteVoltage(int phase) const { return 3 + 3 * units_ + phase; }
    int RemoteCurrent(int phase) const { return 6 + 3 * units_ + phase; }
    bool IsCurrent(int q) const { return (q >= 3 && q < 3 + 3 * units_) || q >= 6 + 3 * units_; }

    double EndTime() const { return endTime_; }
    const EventTimes& Times() const { return times_; }
    int FaultedUnit() const { return faultedUnit_; }

    // Instantaneous primary value of quantity q at time t (seconds). Evaluate with rising t through a
    // cursor for speed; any order is correct.
    struct Cursor {
        size_t interval = 0;
    };
    double Value(int q, double t, Cursor* cursor) const;
    // All quantities at once into out[QuantityCount()].
    void Values(double t, Cursor* cursor, double* out) const;

    // Status of contact ch of unit u at the local end (remote: the main line's contacts at the far end).
    int LocalStatus(int unit, int ch, double t) const;
    int RemoteStatus(int ch, double t) const;

    // Phasors (RMS, primary) of the pre-fault and first fault states, for the truth record.
    const NetworkSolution& Prefault() const { return prefault_; }
    const NetworkSolution& Fault() const { return fault_; }

  private:
    struct Interval {
        double t0;
        double tau;
        std::vector<Cx> peak;  // peak phasors, one per quantity
        std::vector<double> dc;
    };
    void Run(const SimSetup& setup, const Network& net);
    std::vector<Cx> Quantities(const NetworkSolution& s) const;
    void StartInterval(double t, const std::vector<Cx>& peak, double tau, const NetworkState& st);
    size_t Locate(double t, Cursor* cursor) const;
    static int StatusAt(const std::vector<StatusStep>& steps, double t);

    int units_ = 1;
    double omega_ = 0;
    double endTime_ = 0;
    int faultedUnit_ = -1;
    std::vector<Interval> intervals_;
    std::vector<std::vector<StatusStep>> status_;  // (unit * kStatusPerUnit + ch), then remote
    EventTimes times_;
    NetworkSolution prefault_, fault_;
};

}  // namespace velkorn::sim
