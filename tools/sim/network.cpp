#include "sim/network.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velkorn::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A closed breaker pole: a switch of negligible impedance.
constexpr double kClosedPoleSiemens = 1e5;
// A bolted fault arm: a resistance small against any loop impedance.
constexpr double kMinFaultOhm = 1e-5;
// Leakage to ground at every node, so a conductor isolated by open poles stays defined.
constexpr double kLeakSiemens = 1e-8;
// Shortest line section (a fault at a line end).
constexpr double kMinSectionKm = 1e-3;

// Rotation by +120 degrees. With the sequence A, B, C, phase B is A times kA squared and phase C
// is A times kA.
const Cx kA = std::polar(1.0, 2.0 * kPi / 3.0);

using M3 = std::array<Cx, 9>;

// Also used for admittances, since the same symmetry holds. For z0 = 3 and z1 = 1 it gives self
// 5/3 and mutual 2/3: self minus mutual returns z1 = 1, and self plus twice mutual returns z0 = 3.
M3 FromSeq(Cx z0, Cx z1) {
    const Cx self = (z0 + 2.0 * z1) / 3.0, mutual = (z0 - z1) / 3.0;
    return {self, mutual, mutual, mutual, self, mutual, mutual, mutual, self};
}

// Inverse of the sub-matrix of the closed phases, embedded back into 3x3 (open phases carry nothing).
M3 AdmittanceOfClosed(const M3& z, const std::array<bool, 3>& closed) {
    // idx maps the compact rows back to phases. With A and C closed, idx is {0, 2} and n is 2, so
    // the 2x2 inverse lands in y[0], y[2], y[6] and y[8]. Leaving a phase out before inverting
    // sets its current to zero; clearing its entries after a full inversion would give wrong
    // values for the others.
    int idx[3], n = 0;
    for (int p = 0; p < 3; ++p)
        if (closed[p]) idx[n++] = p;
    M3 y{};
    if (n == 0) return y;
    Cx m[3][6] = {};
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) m[r][c] = z[idx[r] * 3 + idx[c]];
        m[r][n + r] = 1.0;
    }
    // Gauss-Jordan elimination on the matrix with the identity at its right: once the left n
    // columns are the identity, the right n columns hold the inverse.
    for (int col = 0; col < n; ++col) {
        int piv = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(m[r][col]) > std::abs(m[piv][col])) piv = r;
        for (int c = 0; c < 2 * n; ++c) std::swap(m[col][c], m[piv][c]);
        const Cx d = m[col][col];
        for (int c = 0; c < 2 * n; ++c) m[col][c] /= d;
        for (int r = 0; r < n; ++r) {
            if (r == col) continue;
            const Cx f = m[r][col];
            for (int c = 0; c < 2 * n; ++c) m[r][c] -= f * m[col][c];
        }
    }
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) y[idx[r] * 3 + idx[c]] = m[r][n + c];
    return y;
}

// Dense complex system of 3-phase nodes.
class NodalSystem {
  public:
    // n_ must stay declared ahead of y_ and j_, because their sizes are computed from it. The leak
    // is put on every phase of every node, including the fault node.
    explicit NodalSystem(int nodes) : n_(3 * nodes), y_(n_ * n_), j_(n_) {
        for (int i = 0; i < n_; ++i) y_[i * n_ + i] += kLeakSiemens;
    }
    void Shunt(int node, const M3& y) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) y_[(3 * node + r) * n_ + 3 * node + c] += y[r * 3 + c];
    }
    // Adds a series element between two nodes: plus y on both diagonal blocks, minus y on both
    // coupling blocks. The current leaving a is then y times (Va - Vb), and b gets the opposite,
    // so the branch itself adds no path to ground.
    void Branch(int a, int b, const M3& y) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const Cx v = y[r * 3 + c];
                y_[(3 * a + r) * n_ + 3 * a + c] += v;
                y_[(3 * b + r) * n_ + 3 * b + c] += v;
                y_[(3 * a + r) * n_ + 3 * b + c] -= v;
                y_[(3 * b + r) * n_ + 3 * a + c] -= v;
            }
    }
    void Inject(int node, const Phasor3& i) {
        for (int p = 0; p < 3; ++p) j_[3 * node + p] += i[p];
    }
    // Gaussian elimination with partial pivoting, then back substitution. The matrix is reduced in
    // place through the reference a, while the injections are copied to x, so one NodalSystem can
    // be solved only once.
    std::vector<Cx> Solve() {
        std::vector<Cx>& a = y_;
        std::vector<Cx> x = j_;
        for (int col = 0; col < n_; ++col) {
            int piv = col;
            for (int r = col + 1; r < n_; ++r)
                if (std::abs(a[r * n_ + col]) > std::abs(a[piv * n_ + col])) piv = r;
            if (std::abs(a[piv * n_ + col]) == 0.0) throw std::runtime_error("singular network");
            if (piv != col) {
                for (int c = 0; c < n_; ++c) std::swap(a[col * n_ + c], a[piv * n_ + c]);
                std::swap(x[col], x[piv]);
            }
            for (int r = col + 1; r < n_; ++r) {
                const Cx f = a[r * n_ + col] / a[col * n_ + col];
                // Most nodes connect to few others, so many multipliers are zero and skipping them
                // saves the inner loop.
                if (f == Cx(0.0)) continue;
                for (int c = col; c < n_; ++c) a[r * n_ + c] -= f * a[col * n_ + c];
                x[r] -= f * x[col];
            }
        }
        // Runs from the last row upwards, since row r needs the entries of x above index r already
        // solved.
        for (int r = n_ - 1; r >= 0; --r) {
            Cx s = x[r];
            for (int c = r + 1; c < n_; ++c) s -= a[r * n_ + c] * x[c];
            x[r] = s / a[r * n_ + r];
        }
        return x;
    }

  private:
    int n_;
    std::vector<Cx> y_, j_;
};

Phasor3 Mul(const M3& m, const Phasor3& v) {
    Phasor3 r{};
    for (int i = 0; i < 3; ++i) r[i] = m[i * 3] * v[0] + m[i * 3 + 1] * v[1] + m[i * 3 + 2] * v[2];
    return r;
}
Phasor3 Sub(const Phasor3& a, const Phasor3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Phasor3 Add(const Phasor3& a, const Phasor3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// Admittance of a star of resistances on the given phases with its star point to ground through
// groundOhm, or floating (groundOhm < 0), reduced to the three phase terminals.
M3 StarAdmittance(const std::array<double, 3>& armOhm, const std::array<bool, 3>& on, double groundOhm) {
    // Eliminating the star point leaves y_rc = g_r (if r = c) - g_r * g_c / (sum + gn). Two arms
    // of 0.5 ohm, floating: g = 2 each, sum = 4, so the diagonal is 2 - 4/4 = 1 and the coupling
    // -1, which is 1 ohm between the two phases. A single floating arm gives g - g = 0, hence no
    // current.
    std::array<double, 3> g{};
    double sum = 0.0;
    for (int p = 0; p < 3; ++p) {
        if (on[p]) g[p] = 1.0 / std::max(armOhm[p], kMinFaultOhm);
        sum += g[p];
    }
    const double gn = groundOhm < 0 ? 0.0 : 1.0 / std::max(groundOhm, kMinFaultOhm);
    M3 y{};
    // Without any arm, a floating star would divide zero by zero below.
    if (sum == 0.0) return y;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) y[r * 3 + c] = (r == c ? g[r] : 0.0) - g[r] * g[c] / (sum + gn);
    return y;
}

M3 LoadAdmittance(const FeederSpec& f, double kv, const std::array<bool, 3>& present) {
    const double p = f.loadMw * 1e6;
    if (p <= 0.0) return M3{};
    // Above 1 acos has no real result, and near 0 the reactive power would grow without limit.
    const double pf = std::min(std::max(f.powerFactor, 0.05), 1.0);
    // A factor of 0.8 gives q = 0.75 p. Line-to-line voltage squared over the conjugate of the
    // three-phase power is already the impedance of one arm: 20 kV and 10 MW at unity factor give
    // 400/10 = 40 ohm.
    const double q = p * std::tan(std::acos(pf));
    // Per-phase star impedance for a balanced load at nominal voltage.
    const Cx z = (kv * 1e3) * (kv * 1e3) / std::conj(Cx(p, q));
    M3 y{};
    // Star of complex arms, star point floating.
    std::array<Cx, 3> g{};
    Cx sum = 0.0;
    for (int ph = 0; ph < 3; ++ph) {
        if (present[ph]) g[ph] = 1.0 / z;
        sum += g[ph];
    }
    // Same star-point elimination as in StarAdmittance. At most one phase can be missing, so at
    // least two arms remain and sum is not zero.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) y[r * 3 + c] = (r == c ? g[r] : Cx(0.0)) - g[r] * g[c] / sum;
    return y;
}

// The exact equivalent pi of a distributed-parameter section of one sequence: series
// Zc sinh(gl), each shunt tanh(gl/2) / Zc.
struct EquivalentPi {
    Cx series, halfShunt;
};
EquivalentPi ExactPi(Cx z, Cx y, double km) {
    const Cx gamma = std::sqrt(z * y), zc = std::sqrt(z / y);
    return {zc * std::sinh(gamma * km), std::tanh(gamma * km / 2.0) / zc};
}

bool DistributedSection(const LineSpec& line) { return line.distributed && line.c1 > 0.0; }

double ZeroSequenceC(const LineSpec& line) { return line.c0 > 0.0 ? line.c0 : 0.6 * line.c1; }

M3 ShuntCapacitance(const LineSpec& line, double km, double freq) {
    if (line.c1 <= 0.0) return M3{};
    const double c0 = ZeroSequenceC(line);
    const double w = 2.0 * kPi * freq;
    if (DistributedSection(line)) {
        km = std::max(km, kMinSectionKm);
        return FromSeq(ExactPi(Cx(line.r0, line.x0), Cx(0.0, w * c0 * 1e-6), km).halfShunt,
                       ExactPi(Cx(line.r1, line.x1), Cx(0.0, w * line.c1 * 1e-6), km).halfShunt);
    }
    // Half of the section's capacitance at each end (pi model), µF/km.
    return FromSeq(Cx(0.0, w * c0 * 1e-6 * km / 2.0), Cx(0.0, w * line.c1 * 1e-6 * km / 2.0));
}

// The series impedance of a section: lumped, or the exact equivalent pi's.
M3 SectionSeries(const LineSpec& line, double km, double freq) {
    if (!DistributedSection(line)) return Network::SeriesMatrix(line, km);
    km = std::max(km, kMinSectionKm);
    const double w = 2.0 * kPi * freq;
    return FromSeq(ExactPi(Cx(line.r0, line.x0), Cx(0.0, w * ZeroSequenceC(line) * 1e-6), km).series,
                   ExactPi(Cx(line.r1, line.x1), Cx(0.0, w * line.c1 * 1e-6), km).series);
}

std::array<bool, 3> PresentPhases(MissingPhase m) {
    return {m != MissingPhase::A, m != MissingPhase::B, m != MissingPhase::C};
}

}  // namespace

// Inverse of FromSequence. The sequence set {0, 1, 0} expands to 1, a², a; back here the positive
// term is (1 + a³ + a³)/3 = 1 and the other two cancel.
Phasor3 ToSequence(const Phasor3& v) {
    const Cx a = kA, a2 = kA * kA;
    return {(v[0] + v[1] + v[2]) / 3.0, (v[0] + a * v[1] + a2 * v[2]) / 3.0,
            (v[0] + a2 * v[1] + a * v[2]) / 3.0};
}

Phasor3 FromSequence(const Phasor3& s) {
    const Cx a = kA, a2 = kA * kA;
    return {s[0] + s[1] + s[2], s[0] + a2 * s[1] + a * s[2], s[0] + a * s[1] + a2 * s[2]};
}

std::array<Cx, 9> Network::SeriesMatrix(const LineSpec& line, double km) {
    // A fault at a line end makes one section zero km long, whose zero impedance could not be
    // inverted. The minimum sits here so that the network equations and the current readout use
    // the same matrix.
    km = std::max(km, kMinSectionKm);
    return FromSeq(Cx(line.r0, line.x0) * km, Cx(line.r1, line.x1) * km);
}

Network::Network(const SimSetup& setup) : setup_(setup) {
    const FaultSpec& f = setup.fault;
    if (f.place == FaultPlace::Feeder &&
        (f.feederIndex < 0 || f.feederIndex >= static_cast<int>(setup.system.feeders.size())))
        throw std::invalid_argument("fault on a feeder that does not exist");
    // Thevenin impedance at the fault point with everything closed and no fault: solve with unit
    // current injections and read the driving-point impedances.
    // Positive sequence from a balanced positive-sequence injection, zero sequence from a common one.
    if (!f.enabled) return;
    // Reached only for an enabled fault; otherwise faultTau_ keeps its default. With both EMFs at
    // zero the test current is the only excitation, so the voltage at the fault point in volts for
    // 1 A equals the impedance in ohms.
    SimSetup probe = setup;
    probe.system.local.emfPu = 0.0;
    probe.system.remote.emfPu = 0.0;
    probe.fault.enabled = false;
    Network quiet(probe, 0);
    const Cx z1 = quiet.DrivingPoint(FromSequence({0.0, 1.0, 0.0}))[0];
    const Cx z0 = quiet.DrivingPoint(FromSequence({1.0, 0.0, 0.0}))[0];
    const FaultPhases ph = PhasesOf(f.type);
    // Phase A of a single-phase ground fault sees (2 Z1 + Z0)/3, while a fault between phases
    // involves the positive-sequence impedance only.
    Cx loop = ph.ground ? (2.0 * z1 + z0) / 3.0 + (f.resistanceOhm + 3.0 * f.groundOhm) / 3.0
                        : z1 + f.resistanceOhm / 2.0;
    const double w = 2.0 * kPi * setup.system.frequencyHz;
    // The time constant is L/R = X/(wR): X/R = 10 at 50 Hz gives 10/314.16, about 32 ms. A loop
    // without positive resistance takes 0.2 s, and the result is held between 5 and 300 ms.
    faultTau_ = loop.real() > 0 ? loop.imag() / (w * loop.real()) : 0.2;
    faultTau_ = std::min(std::max(faultTau_, 0.005), 0.3);
}

Network::Network(const SimSetup& setup, int) : setup_(setup) {}

NetworkState Network::ClosedState() const {
    NetworkState s;
    // SolveWith reads localOpen for unit 0 and for every feeder, so a state needs UnitCount()
    // entries. Starting from this one ensures that. Missing phases are marked open from the start.
    s.localOpen.assign(UnitCount(), {false, false, false});
    for (int k = 1; k < UnitCount(); ++k) {
        const auto present = PresentPhases(setup_.system.feeders[k - 1].missing);
        for (int p = 0; p < 3; ++p) s.localOpen[k][p] = !present[p];
    }
    return s;
}

Phasor3 Network::DrivingPoint(const Phasor3& injection) const {
    NetworkState s = ClosedState();
    return SolveWith(s, &injection).faultVoltage;
}

NetworkSolution Network::Solve(const NetworkState& state) const { return SolveWith(state, nullptr); }

NetworkSolution Network::SolveWith(const NetworkState& state, const Phasor3* probe) const {
    const SystemSpec& sys = setup_.system;
    const FaultSpec& f = setup_.fault;
    const SecondFaultSpec& f2 = f.second;
    const int nf = static_cast<int>(sys.feeders.size());
    const bool secondOn = f.enabled && f2.enabled;
    // Node numbers: the buses and line ends, two per feeder, then a node per fault point that
    // lies along a line (a busbar fault sits at S).
    const int S = 0, R = 1, Sl = 2, Rl = 3;
    auto feederSide = [](int k) { return 4 + 2 * k; };
    auto feederEnd = [](int k) { return 5 + 2 * k; };
    auto alongLine = [](FaultPlace p) { return p != FaultPlace::LocalBus; };
    int nodes = 4 + 2 * nf;
    const int F = alongLine(f.place) ? nodes++ : S;
    const int F2 = secondOn && alongLine(f2.place) ? nodes++ : S;
    NodalSystem net(nodes);
    const double freq = sys.frequencyHz;
    const double vn = sys.nominalKv * 1e3 / std::sqrt(3.0);

    auto source = [&](int node, const SourceSpec& s) {
        const M3 y = AdmittanceOfClosed(FromSeq(Cx(s.r0, s.x0), Cx(s.r1, s.x1)), {true, true, true});
        const Cx ea = std::polar(s.emfPu * vn, s.angleDeg * kPi / 180.0);
        net.Shunt(node, y);
        net.Inject(node, Mul(y, Phasor3{ea, ea * kA * kA, ea * kA}));
    };
    source(S, sys.local);
    source(R, sys.remote);

    auto closedOf = [](const std::array<bool, 3>& open) {
        return std::array<bool, 3>{!open[0], !open[1], !open[2]};
    };
    auto pole = [](const std::array<bool, 3>& closed) {
        M3 y{};
        for (int p = 0; p < 3; ++p) y[p * 4] = closed[p] ? kClosedPoleSiemens : 0.0;
        return y;
    };
    auto section = [&](int a, int b, const LineSpec& line, double km, const std::array<bool, 3>& present) {
        net.Branch(a, b, AdmittanceOfClosed(SectionSeries(line, km, freq), present));
        const M3 c = ShuntCapacitance(line, km, freq);
        net.Shunt(a, c);
        net.Shunt(b, c);
    };
    // A line from node a (km 0) to node b (km length; -1: open at the last fault point) with the
    // fault points on it, as sections between them in order; the nodes next to a and b and the
    // lengths of the first and last sections.
    struct Point {
        double km;
        int node;
    };
    struct Chain {
        int afterA = -1, beforeB = -1;
        double firstKm = 0.0, lastKm = 0.0;
    };
    auto chain = [&](int a, int b, const LineSpec& line, double length, const std::array<bool, 3>& present,
                     std::vector<Point> points) {
        std::sort(points.begin(), points.end(), [](const Point& x, const Point& y) { return x.km < y.km; });
        Chain c;
        int from = a;
        double at = 0.0;
        for (const Point& p : points) {
            const double km = b < 0 ? std::max(p.km, 0.0) : std::min(std::max(p.km, 0.0), length);
            section(from, p.node, line, km - at, present);
            if (from == a) c.afterA = p.node, c.firstKm = km - at;
            from = p.node;
            at = km;
        }
        if (b >= 0) {
            section(from, b, line, length - at, present);
            if (from == a) c.afterA = b, c.firstKm = length;
            c.beforeB = from;
            c.lastKm = length - at;
        }
        return c;
    };
    // The fault points on one object: the main line (Line), the line beyond the far bus
    // (BeyondFarBus), or feeder k (Feeder).
    auto pointsOn = [&](FaultPlace place, int feeder) {
        std::vector<Point> points;
        const auto on = [&](FaultPlace p, int k) {
            return p == place && (place != FaultPlace::Feeder || k == feeder);
        };
        // The first fault's point splits its line whether or not the fault is on.
        if (on(f.place, f.feederIndex)) points.push_back({f.distanceKm, F});
        if (secondOn && on(f2.place, f2.feederIndex)) points.push_back({f2.distanceKm, F2});
        return points;
    };
    const std::array<bool, 3> all{true, true, true};
    const double L = sys.line.lengthKm;

    // Main line with its two breakers.
    net.Branch(S, Sl, pole(closedOf(state.localOpen[0])));
    net.Branch(R, Rl, pole(closedOf(state.remoteOpen)));
    const Chain mainLine = chain(Sl, Rl, sys.line, L, all, pointsOn(FaultPlace::Line, 0));
    // A line leaving the far bus, open at its end, faulted distanceKm along it.
    const std::vector<Point> beyond = pointsOn(FaultPlace::BeyondFarBus, 0);
    if (!beyond.empty()) chain(R, -1, sys.line, 0.0, all, beyond);
    // Feeders with their loads.
    std::vector<Chain> feeders(static_cast<size_t>(nf));
    for (int k = 0; k < nf; ++k) {
        const FeederSpec& fd = sys.feeders[k];
        const auto present = PresentPhases(fd.missing);
        std::array<bool, 3> closed = closedOf(state.localOpen[k + 1]);
        for (int p = 0; p < 3; ++p) closed[p] = closed[p] && present[p];
        net.Branch(S, feederSide(k), pole(closed));
        feeders[k] = chain(feederSide(k), feederEnd(k), fd.line, fd.line.lengthKm, present,
                           pointsOn(FaultPlace::Feeder, k));
        net.Shunt(feederEnd(k), LoadAdmittance(fd, sys.nominalKv, present));
    }
    // The faults: a star of resistances of the type in force at each fault point.
    const auto star = [](FaultType type, double rf, double rg) {
        const FaultPhases ph = PhasesOf(type);
        const std::array<bool, 3> on{ph.a, ph.b, ph.c};
        const int n = ph.a + ph.b + ph.c;
        const double arm = ph.ground ? rf : (n >= 2 ? rf / 2.0 : rf);
        return StarAdmittance({arm, arm, arm}, on, ph.ground ? rg : -1.0);
    };
    M3 yFault{}, ySecond{};
    if (f.enabled && state.faultOn && !probe) {
        yFault = star(state.evolved && f.evolveMs > 0 ? f.evolvesTo : f.type, f.resistanceOhm, f.groundOhm);
        net.Shunt(F, yFault);
        if (secondOn) {
            ySecond = star(f2.type, f2.resistanceOhm, 0.0);
            net.Shunt(F2, ySecond);
        }
    }
    if (probe) net.Inject(F, *probe);

    const std::vector<Cx> v = net.Solve();
    auto V = [&](int node) { return Phasor3{v[3 * node], v[3 * node + 1], v[3 * node + 2]}; };

    NetworkSolution sol;
    sol.localBus = V(S);
    sol.remoteBus = V(R);
    sol.faultVoltage = V(F);
    sol.faultCurrent = Mul(yFault, V(F));
    sol.secondFaultCurrent = Mul(ySecond, V(F2));
    // Measured currents: what flows from the line side of each breaker into its line, including the
    // charging current of the line's first half section; exactly zero in an open pole.
    auto measured = [&](int side, int far, const LineSpec& line, double km,
                        const std::array<bool, 3>& present, const std::array<bool, 3>& open) {
        Phasor3 i = Mul(AdmittanceOfClosed(SectionSeries(line, km, freq), present), Sub(V(side), V(far)));
        i = Add(i, Mul(ShuntCapacitance(line, km, freq), V(side)));
        for (int p = 0; p < 3; ++p)
            if (open[p] || !present[p]) i[p] = 0.0;
        return i;
    };
    sol.unitCurrent.resize(1 + nf);
    sol.unitCurrent[0] = measured(Sl, mainLine.afterA, sys.line, mainLine.firstKm, all, state.localOpen[0]);
    sol.remoteCurrent = measured(Rl, mainLine.beforeB, sys.line, mainLine.lastKm, all, state.remoteOpen);
    if (f.place == FaultPlace::Line && !(secondOn && f2.place == FaultPlace::Line)) {
        const double d = std::min(std::max(f.distanceKm, 0.0), L);
        sol.lineCurrentToFault =
            Mul(AdmittanceOfClosed(SectionSeries(sys.line, d, freq), all), Sub(V(Sl), V(F)));
        sol.lineCurrentFromRemote =
            Mul(AdmittanceOfClosed(SectionSeries(sys.line, L - d, freq), all), Sub(V(Rl), V(F)));
    }
    for (int k = 0; k < nf; ++k) {
        const FeederSpec& fd = sys.feeders[k];
        sol.unitCurrent[k + 1] = measured(feederSide(k), feeders[k].afterA, fd.line, feeders[k].firstKm,
                                          PresentPhases(fd.missing), state.localOpen[k + 1]);
    }
    return sol;
}

}  // namespace velkorn::sim
