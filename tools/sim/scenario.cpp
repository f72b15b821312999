/*
 * Plays one fault through as timed events (inception, evolution, trips, reclosure) mixed with pole
 * openings, which wait for a current zero searched for in the waveform built so far. After the
 * events of one instant Run solves the network for the new state, and StartInterval adds a
 * waveform piece whose DC terms join it to the piece before. The constructor carries out the whole
 * sequence; Value, Values and the status getters afterwards just read the finished intervals_ and
 * status_. Run ends by sorting status_, because StatusAt relies on time order.
 */
#include "sim/scenario.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace velkorn::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInf = std::numeric_limits<double>::infinity();
// Longest wait for a current zero after contact parting (a fully offset current may miss zeros).
constexpr double kMaxArcing = 0.1;
// Search step for current zeros.
constexpr double kZeroStep = 1e-4;
// The far end of a line recloses this long after the near end (line-check then synchronism check).
constexpr double kRemoteCloseLag = 0.1;

enum class Ev { FaultOn, FaultEvolve, FaultOff, TripCommand, RecloseCommand, PoleClose, ClearStatus };

struct Event {
    double t;
    Ev kind;
    int end;  // 0 local, 1 remote
    int unit;
    // A ClearStatus event carries an index into groups here instead of phases.
    int mask;    // phases, bit 0 A
    bool final;  // no reclosure after this trip
    int channel;
    long order;  // tie-break: events at the same instant in scheduling order
};

// A pole that has been told to open but is still closed electrically. It stays in pending from the
// trip command until Run finds its current zero at or after parting.
struct PendingPole {
    int end, unit, phase;
    double parting;
    int group;
};

struct TripGroup {
    int end, unit, mask;
    bool final;
    int remaining;
    std::vector<int> channels;
};

}  // namespace

Scenario::Scenario(const SimSetup& setup) {
    Network net(setup);
    units_ = net.UnitCount();
    omega_ = 2.0 * kPi * setup.system.frequencyHz;
    // One list per contact, with the far end as an extra unit after the local ones: with 2 units
    // and 8 contacts the far end uses lists 16 to 23. Run needs units_, omega_ and this size set
    // beforehand.
    status_.assign((units_ + 1) * kStatusPerUnit, {});
    Run(setup, net);
}

std::vector<Cx> Scenario::Quantities(const NetworkSolution& s) const {
    std::vector<Cx> q(QuantityCount());
    const double r2 = std::sqrt(2.0);
    for (int p = 0; p < 3; ++p) {
        q[LocalVoltage(p)] = r2 * s.localBus[p];
        for (int u = 0; u < units_; ++u) q[UnitCurrent(u, p)] = r2 * s.unitCurrent[u][p];
        q[RemoteVoltage(p)] = r2 * s.remoteBus[p];
        q[RemoteCurrent(p)] = r2 * s.remoteCurrent[p];
    }
    return q;
}

size_t Scenario::Locate(double t, Cursor* cursor) const {
    size_t i = cursor ? cursor->interval : 0;
    // A cursor that lies past the list or after t restarts at the first interval, so the forward
    // scan below gives the right interval for falling times too. A t before the first interval
    // also gives interval 0.
    if (i >= intervals_.size() || intervals_[i].t0 > t) i = 0;
    while (i + 1 < intervals_.size() && intervals_[i + 1].t0 <= t) ++i;
    if (cursor) cursor->interval = i;
    return i;
}

double Scenario::Value(int q, double t, Cursor* cursor) const {
    const Interval& iv = intervals_[Locate(t, cursor)];
    // The rotation uses absolute time, not the time since iv.t0, so the phasors of all intervals
    // share one angle reference.
    const Cx e = std::polar(1.0, omega_ * t);
    double v = (iv.peak[q] * e).real();
    if (iv.dc[q] != 0.0) v += iv.dc[q] * std::exp(-(t - iv.t0) / iv.tau);
    return v;
}

void Scenario::Values(double t, Cursor* cursor, double* out) const {
    const Interval& iv = intervals_[Locate(t, cursor)];
    const Cx e = std::polar(1.0, omega_ * t);
    const double decay = std::exp(-(t - iv.t0) / iv.tau);
    const int n = QuantityCount();
    for (int q = 0; q < n; ++q) out[q] = (iv.peak[q] * e).real() + iv.dc[q] * decay;
}

int Scenario::StatusAt(const std::vector<StatusStep>& steps, double t) {
    int v = 0;
    // Needs the steps in rising time. The last step at or before t wins, so of two steps at one
    // instant the later in the list counts, and before the first step the contact is 0.
    for (const StatusStep& s : steps) {
        if (s.t > t) break;
        v = s.value;
    }
    return v;
}

int Scenario::LocalStatus(int unit, int ch, double t) const {
    return StatusAt(status_[unit * kStatusPerUnit + ch], t);
}

int Scenario::RemoteStatus(int ch, double t) const {
    return StatusAt(status_[units_ * kStatusPerUnit + ch], t);
}

void Scenario::StartInterval(double t, const std::vector<Cx>& peak, double tau, const NetworkState& st) {
    Interval iv{t, tau, peak, std::vector<double>(peak.size(), 0.0)};
    // A second start at the same instant replaces the first, so that currents continue from the
    // interval in force before that instant and no interval of zero length is left behind.
    if (!intervals_.empty() && intervals_.back().t0 == t) intervals_.pop_back();
    if (!intervals_.empty()) {
        Cursor c{intervals_.size() - 1};
        const Cx e = std::polar(1.0, omega_ * t);
        for (int q = 0; q < QuantityCount(); ++q) {
            if (!IsCurrent(q)) continue;
            // A current in an open pole is zero at once; any other current continues smoothly.
            bool open = false;
            // Turns the quantity number back into unit and phase: with 2 units q = 7 gives (7 - 3)
            // / 3 = unit 1 and (7 - 3) % 3 = phase B.
            if (q < 3 + 3 * units_)
                open = st.localOpen[(q - 3) / 3][(q - 3) % 3];
            else
                open = st.remoteOpen[q - RemoteCurrent(0)];
            if (open) {
                iv.peak[q] = 0.0;
                continue;
            }
            // The DC term is the old value minus the new steady value at t: 500 A before and -300
            // A after give 800 A, and the sum at t is 500 A again.
            iv.dc[q] = Value(q, t, &c) - (iv.peak[q] * e).real();
        }
    }
    intervals_.push_back(std::move(iv));
}

void Scenario::Run(const SimSetup& setup, const Network& net) {
    const FaultSpec& f = setup.fault;
    const TimingSpec& tm = setup.timing;
    const double tau = net.FaultLoopTauSeconds();
    NetworkState st = net.ClosedState();
    std::map<std::vector<bool>, std::vector<Cx>> cache;
    // Solves a given network state once, as reclosing can return to a state seen before. The
    // returned reference stays valid because std::map does not move its elements on insertion.
    auto solve = [&](const NetworkState& s) -> const std::vector<Cx>& {
        std::vector<bool> key{s.faultOn, s.evolved};
        for (const auto& u : s.localOpen) key.insert(key.end(), u.begin(), u.end());
        key.insert(key.end(), s.remoteOpen.begin(), s.remoteOpen.end());
        auto it = cache.find(key);
        if (it == cache.end()) it = cache.emplace(key, Quantities(net.Solve(s))).first;
        return it->second;
    };
    prefault_ = net.Solve(st);
    StartInterval(0.0, solve(st), tau, st);

    // Unit 0 is the main line and feeder i is unit i + 1. A fault on the bus or beyond the far bus
    // belongs to no unit here, which leaves protect false and the fault untripped.
    faultedUnit_ = !f.enabled                      ? -1
                   : f.place == FaultPlace::Line   ? 0
                   : f.place == FaultPlace::Feeder ? f.feederIndex + 1
                                                   : -1;
    const FaultPhases ph = PhasesOf(f.type);
    const bool evolving = f.evolveMs > 0;
    // The phases the fault ever involves (an evolving fault's later type too).
    const FaultPhases later = PhasesOf(evolving ? f.evolvesTo : f.type);
    const int faultMask = (ph.a || later.a ? 1 : 0) | (ph.b || later.b ? 2 : 0) | (ph.c || later.c ? 4 : 0);

    // Inception, moved to the requested point on the wave of the local phase-A voltage.
    double tf = tm.prefaultMs * 1e-3;
    if (tm.inceptionAngleDeg >= 0.0) {
        const double phi = std::arg(prefault_.localBus[0]);
        const double target = tm.inceptionAngleDeg * kPi / 180.0;
        // The smallest whole number of periods that puts the inception at or after the requested
        // time. At 50 Hz with phi = 0, 100 ms and 90 degrees the quotient is 4.75, so k = 5 and tf
        // = 105 ms.
        double k = std::ceil((omega_ * tf + phi - target) / (2.0 * kPi));
        tf = (target + 2.0 * kPi * k - phi) / omega_;
    }

    std::vector<Event> events;
    long order = 0;
    auto schedule = [&](double t, Ev kind, int end, int unit, int mask, bool final, int channel = 0) {
        events.push_back(Event{t, kind, end, unit, mask, final, channel, order++});
    };
    auto statusIndex = [&](int end, int unit, int ch) {
        return (end == 1 ? units_ : unit) * kStatusPerUnit + ch;
    };
    auto setStatus = [&](int end, int unit, int ch, double t, int v) {
        status_[statusIndex(end, unit, ch)].push_back(StatusStep{t, v});
    };
    auto polesOf = [&](int end, int unit) -> std::array<bool, 3>& {
        return end == 1 ? st.remoteOpen : st.localOpen[unit];
    };

    std::vector<PendingPole> pending;
    std::vector<TripGroup> groups;
    bool secondFault = false;
    bool everOff = false;
    // The phases each end's protection has tripped so far (local, remote), and whether an evolving
    // fault has blocked the reclosure.
    int trippedMask[2] = {0, 0};
    bool recloseBlocked = false;

    if (f.enabled) {
        schedule(tf, Ev::FaultOn, 0, 0, 0, false);
        if (f.selfClearMs > 0) schedule(tf + f.selfClearMs * 1e-3, Ev::FaultOff, 0, 0, 0, false);
        if (evolving) schedule(tf + f.evolveMs * 1e-3, Ev::FaultEvolve, 0, 0, 0, false);
    }
    const bool protect = tm.tripMode != TripMode::None && faultedUnit_ >= 0;
    // Three-pole unless the mode says otherwise. SinglePole trips the phases of the first fault
    // type, so BCN gives 6, while Auto does so just for a single phase to ground with reclosing
    // on, so AN gives 1 and BCN stays at 7.
    int firstMask = 7;
    if (tm.tripMode == TripMode::SinglePole ||
        (tm.tripMode == TripMode::Auto && tm.reclose && ph.ground && (ph.a + ph.b + ph.c) == 1))
        firstMask = (ph.a ? 1 : 0) | (ph.b ? 2 : 0) | (ph.c ? 4 : 0);

    // True when every phase the fault ever involves is cut off at the local breaker and, for the
    // main line, at the far end too, since that end can feed the fault as well.
    auto faultedPhasesDead = [&]() {
        if (faultedUnit_ < 0) return false;
        for (int p = 0; p < 3; ++p) {
            if (!(faultMask & (1 << p))) continue;
            if (!st.localOpen[faultedUnit_][p]) return false;
            if (faultedUnit_ == 0 && !st.remoteOpen[p]) return false;
        }
        return true;
    };

    auto tripCommand = [&](const Event& ev) {
        // Copied so that the mask can be widened. For AN evolving to ABN the fault mask is 3, so a
        // command for mask 1 that was still on its way when the fault evolved becomes 7.
        Event e = ev;
        // A fault that has evolved into more phases than a single-pole trip covers trips three-pole.
        if (st.evolved && e.mask != 7 && (e.mask & faultMask) != faultMask) e.mask = 7;
        TripGroup g{e.end, e.unit, e.mask, e.final, 0, {}};
        if (e.mask == 7)
            g.channels.push_back(kTripABC);
        else
            for (int p = 0; p < 3; ++p)
                if (e.mask & (1 << p)) g.channels.push_back(kTripA + p);
        for (int ch : g.channels) setStatus(e.end, e.unit, ch, e.t, 1);
        if (e.unit == faultedUnit_ || e.end == 1) trippedMask[e.end] |= e.mask;
        const int gi = static_cast<int>(groups.size());
        auto& open = polesOf(e.end, e.unit);
        for (int p = 0; p < 3; ++p)
            if ((e.mask & (1 << p)) && !open[p]) {
                pending.push_back(PendingPole{e.end, e.unit, p, e.t + tm.breakerMs * 1e-3, gi});
                ++g.remaining;
            }
        groups.push_back(g);
        if (e.end == 0 && e.unit == faultedUnit_) {
            if (!secondFault && times_.trip < 0) {
                times_.trip = e.t;
                times_.tripMask = e.mask;
            }
            if (secondFault && times_.secondTrip < 0) times_.secondTrip = e.t;
        }
        if (e.end == 1 && times_.remoteTrip < 0) times_.remoteTrip = e.t;
        // With the poles open already, no openPole call will finish this group, so the contact
        // drop-off is scheduled here.
        if (g.remaining == 0)
            schedule(e.t + tm.tripResetMs * 1e-3, Ev::ClearStatus, e.end, e.unit, gi, false);
    };

    auto groupDone = [&](int gi, double t) {
        const TripGroup& g = groups[gi];
        schedule(t + tm.tripResetMs * 1e-3, Ev::ClearStatus, g.end, g.unit, gi, false);
        if (g.end == 0 && g.unit == faultedUnit_) {
            if (!secondFault)
                times_.clear = t;
            else
                times_.secondClear = t;
        }
        if (g.end == 0 && tm.reclose && !g.final && !recloseBlocked)
            schedule(t + tm.deadTimeMs * 1e-3, Ev::RecloseCommand, 0, g.unit, g.mask, false);
    };

    auto openPole = [&](const PendingPole& pp, double t) {
        polesOf(pp.end, pp.unit)[pp.phase] = true;
        setStatus(pp.end, pp.unit, kBreakerA + pp.phase, t, 1);
        if (pp.end == 0 && pp.unit == faultedUnit_ && times_.poleOpen[pp.phase] < 0)
            times_.poleOpen[pp.phase] = t;
        if (pp.end == 1 && times_.remotePoleOpen[pp.phase] < 0) times_.remotePoleOpen[pp.phase] = t;
        if (--groups[pp.group].remaining == 0) groupDone(pp.group, t);
        // A transient fault goes out when the last pole feeding it opens. The test has to follow
        // the setting of the pole's flag above, which faultedPhasesDead reads.
        if (st.faultOn && !f.permanent && faultedPhasesDead()) {
            st.faultOn = false;
            everOff = true;
            if (times_.faultOff < 0) times_.faultOff = t;
        }
    };

    auto apply = [&](const Event& e) {
        switch (e.kind) {
            case Ev::FaultOn:
                st.faultOn = true;
                times_.inception = e.t;
                if (protect) {
                    schedule(e.t + tm.tripDelayMs * 1e-3, Ev::TripCommand, 0, faultedUnit_, firstMask, false);
                    if (faultedUnit_ == 0 && tm.remoteTripDelayMs >= 0)
                        schedule(e.t + tm.remoteTripDelayMs * 1e-3, Ev::TripCommand, 1, 0, firstMask, false);
                }
                break;
            case Ev::FaultEvolve:
                if (st.faultOn) {
                    st.evolved = true;
                    times_.evolution = e.t;
                    // An end that has already tripped single-pole trips three-pole after its
                    // operating time once more, and the reclosure is blocked.
                    const double delay[2] = {tm.tripDelayMs, tm.remoteTripDelayMs};
                    for (int end = 0; end < 2 && protect; ++end) {
                        // With mask 0 the end has not tripped yet, and tripCommand widens its
                        // first command itself; with 7 there is no pole left to add.
                        if (trippedMask[end] == 0 || trippedMask[end] == 7) continue;
                        if (end == 1 && (faultedUnit_ != 0 || tm.remoteTripDelayMs < 0)) continue;
                        recloseBlocked = true;
                        schedule(e.t + delay[end] * 1e-3, Ev::TripCommand, end, end == 0 ? faultedUnit_ : 0,
                                 7, true);
                    }
                }
                break;
            case Ev::FaultOff:
                if (st.faultOn && times_.faultOff < 0) times_.faultOff = e.t;
                st.faultOn = false;
                everOff = true;
                break;
            case Ev::TripCommand:
                tripCommand(e);
                break;
            case Ev::ClearStatus:
                for (int ch : groups[e.mask].channels) setStatus(e.end, e.unit, ch, e.t, 0);
                break;
            case Ev::RecloseCommand: {
                // The command may have been scheduled before the fault evolved, so the block is
                // tested here as well as in groupDone.
                if (recloseBlocked) break;
                setStatus(e.end, e.unit, kReclose, e.t, 1);
                // The index is that of the group pushed next, so these two statements have to stay
                // in this order. The group lets ClearStatus drop the reclose contact.
                schedule(e.t + tm.reclosePulseMs * 1e-3, Ev::ClearStatus, e.end, e.unit,
                         static_cast<int>(groups.size()), false);
                groups.push_back(TripGroup{e.end, e.unit, 0, true, 0, {kReclose}});
                int mask = 0;
                const auto& open = polesOf(e.end, e.unit);
                for (int p = 0; p < 3; ++p)
                    if (open[p] && (e.mask & (1 << p))) mask |= 1 << p;
                schedule(e.t + tm.closeMs * 1e-3, Ev::PoleClose, e.end, e.unit, mask, false);
                if (e.end == 0 && e.unit == faultedUnit_ && times_.recloseCommand < 0)
                    times_.recloseCommand = e.t;
                break;
            }
            case Ev::PoleClose: {
                auto& open = polesOf(e.end, e.unit);
                for (int p = 0; p < 3; ++p)
                    if (e.mask & (1 << p)) {
                        open[p] = false;
                        setStatus(e.end, e.unit, kBreakerA + p, e.t, 0);
                    }
                if (e.end == 0 && e.unit == faultedUnit_) {
                    if (times_.reclose < 0) times_.reclose = e.t;
                    if (st.faultOn && !everOff) {
                        // Reclosed onto the permanent fault: accelerated three-pole trip, no further
                        // reclosure; the far end stays open.
                        secondFault = true;
                        times_.secondInception = e.t;
                        schedule(e.t + tm.recloseTripDelayMs * 1e-3, Ev::TripCommand, 0, e.unit, 7, true);
                    } else if (e.unit == 0) {
                        // The far end's command is set back by closeMs so that its poles close
                        // kRemoteCloseLag after the local ones: with closeMs = 60 the command
                        // comes 40 ms from now and the poles close at 100 ms.
                        int rmask = 0;
                        for (int p = 0; p < 3; ++p)
                            if (st.remoteOpen[p]) rmask |= 1 << p;
                        if (rmask)
                            schedule(e.t + kRemoteCloseLag - tm.closeMs * 1e-3, Ev::RecloseCommand, 1, 0,
                                     rmask, false);
                    }
                }
                break;
            }
        }
    };

    double t = 0.0;
    double lastEvent = 0.0;
    const double hardEnd = tm.durationMs > 0 ? tm.durationMs * 1e-3 : 60.0;
    for (int guard = 0; guard < 10000; ++guard) {
        double tNext = kInf;
        for (const Event& e : events) tNext = std::min(tNext, e.t);
        // Earliest current zero of a parted pole before the next timed event.
        double tz = kInf;
        size_t which = 0;
        for (size_t i = 0; i < pending.size(); ++i) {
            const PendingPole& pp = pending[i];
            const double a = std::max(t, pp.parting);
            if (a >= std::min(tNext, tz)) continue;
            const int q = pp.end == 1 ? RemoteCurrent(pp.phase) : UnitCurrent(pp.unit, pp.phase);
            const double limit = std::min({tNext, tz, pp.parting + kMaxArcing});
            Cursor c{intervals_.size() - 1};
            double prev = Value(q, a, &c);
            double found = -1;
            // A pole without current has no sign change to find and opens as soon as it parts.
            if (std::abs(prev) < 1e-6) found = a;
            for (double s = a + kZeroStep; found < 0 && s <= limit + 1e-12; s += kZeroStep) {
                const double v = Value(q, s, &c);
                if ((prev <= 0) != (v <= 0)) {
                    double lo = s - kZeroStep, hi = s;
                    // Forty halvings shrink the 0.1 ms step to about 1e-16 s. hi stays on the far
                    // side of the sign change, so the instant chosen does not come before the
                    // bracketed zero.
                    for (int it = 0; it < 40; ++it) {
                        const double mid = 0.5 * (lo + hi);
                        ((Value(q, mid, &c) <= 0) == (prev <= 0) ? lo : hi) = mid;
                    }
                    found = hi;
                }
                prev = v;
            }
            // With no zero within kMaxArcing the pole opens regardless. If limit came from an
            // event or another pole's zero instead, this pole stays in pending and is searched
            // again in the new state.
            if (found < 0 && limit >= pp.parting + kMaxArcing) found = pp.parting + kMaxArcing;
            if (found >= 0 && found < tz) {
                tz = found;
                which = i;
            }
        }
        if (std::min(tz, tNext) > hardEnd || (tz == kInf && tNext == kInf)) break;
        // At a tie the timed events go first, and the pole is searched again afterwards in the
        // changed network.
        if (tz < tNext) {
            t = tz;
            const PendingPole pp = pending[which];
            pending.erase(pending.begin() + static_cast<long>(which));
            openPole(pp, t);
        } else {
            t = tNext;
            // All events due now, in scheduling order (an event may schedule more at the same time).
            for (;;) {
                auto it = std::min_element(events.begin(), events.end(), [](const Event& a, const Event& b) {
                    return a.t < b.t || (a.t == b.t && a.order < b.order);
                });
                if (it == events.end() || it->t > t) break;
                // A copy, because apply may push to events and move its storage.
                const Event e = *it;
                events.erase(it);
                apply(e);
            }
        }
        lastEvent = t;
        StartInterval(t, solve(st), tau, st);
        if (times_.inception == t && !secondFault) fault_ = net.Solve(st);
    }
    endTime_ = tm.durationMs > 0 ? tm.durationMs * 1e-3 : lastEvent + tm.postMs * 1e-3;
    // Stable, so that steps at one instant keep the order they were made in and StatusAt returns
    // the last of them.
    for (auto& s : status_)
        std::stable_sort(s.begin(), s.end(),
                         [](const StatusStep& a, const StatusStep& b) { return a.t < b.t; });
}

}  // namespace velkorn::sim
