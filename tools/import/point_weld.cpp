// Hash welding and the nearest-point grid.
#include "tools/import/point_weld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Tolerance(p) is 1e-5 times |p|, but never less than 1e-5: a point at distance 200 gets 0.002,
// and one at distance 0.5 gets 1e-5.
constexpr double kRelativeTolerance = 1e-5;

double Tolerance(Vec3 p) { return kRelativeTolerance * std::max(1.0, Length(p)); }

// Mixes all input bits into every output bit, so neighbouring keys land in slots far apart.
uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

}  // namespace

// The capacity stays a power of two so a mask can stand in for a modulo. For 3000 expected points
// it goes 1024, 2048, 4096, 8192: the first size of at least 6000.
PointWeld::PointWeld(size_t expected_points) {
    size_t capacity = 1024;
    while (capacity < 2 * expected_points) capacity *= 2;
    slots_.resize(capacity);
}

// The key is the float's bit pattern, so two positions match only when their floats are
// bit-identical.
PointWeld::Key PointWeld::Key_Of(const std::array<float, 3>& p) {
    Key key{};
    for (int c = 0; c < 3; ++c) {
        const float v = p[c] == 0.0f ? 0.0f : p[c];  // -0 to +0
        std::memcpy(&key[c], &v, sizeof v);
    }
    return key;
}

// x and y fill one 64-bit word and z is mixed on its own before the two are combined; the mask
// keeps the result inside the table.
size_t PointWeld::Home_Of(const Key& key) const {
    return static_cast<size_t>(Mix((uint64_t{key[0]} << 32 | key[1]) ^ Mix(key[2]))) &
           (slots_.size() - 1);
}

void PointWeld::Prefetch(const std::array<float, 3>& p) const {
    __builtin_prefetch(&slots_[Home_Of(Key_Of(p))]);
}

// Add keeps the table at most half full, so the probe always reaches either the key or an empty
// slot.
size_t PointWeld::Slot_Of(const Key& key) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = Home_Of(key);
    for (;;) {
        const Slot& s = slots_[slot];
        if (s.point < 0 || (s.key[0] == key[0] && s.key[1] == key[1] && s.key[2] == key[2])) {
            return slot;
        }
        slot = (slot + 1) & mask;
    }
}

// Each slot keeps its point number, so moving entries into the doubled table leaves the numbering
// unchanged.
void PointWeld::Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old) {
        if (s.point >= 0) {
            slots_[Slot_Of(s.key)] = s;
        }
    }
}

// A position already present returns its number without any growth. With 1024 slots, adding the
// 513th point gives 2·513 = 1026 > 1024, so the table doubles first. The slot is then searched
// again, because growth moves every entry.
int PointWeld::Add(const std::array<float, 3>& p, bool& added) {
    const Key key = Key_Of(p);
    size_t slot = Slot_Of(key);
    added = slots_[slot].point < 0;
    if (!added) {
        return slots_[slot].point;
    }
    if (2 * (count_ + 1) > slots_.size()) {
        Grow();
        slot = Slot_Of(key);
    }
    slots_[slot] = Slot{key, static_cast<int>(count_++)};
    // After any Add, the `points` passed to Find_Near must include the new position.
    grid_.clear();  // rebuilt with the new point on the next Find_Near
    return slots_[slot].point;
}

int PointWeld::Find(const std::array<float, 3>& p) const {
    return slots_[Slot_Of(Key_Of(p))].point;
}

// Different cells can share a hash; Find_Near measures the true distance, so a shared hash only
// adds candidates to check.
uint64_t PointWeld::Cell_Hash(int64_t x, int64_t y, int64_t z) const {
    return Mix(static_cast<uint64_t>(x) ^ Mix(static_cast<uint64_t>(y) ^ Mix(static_cast<uint64_t>(z))));
}

// The entries are sorted by (hash, index), so all points of a cell sit together and lower_bound
// finds the first one.
void PointWeld::Grid_Build(const std::vector<Vec3>& points) {
    double largest = 0.0;
    for (const Vec3& p : points) {
        largest = std::max(largest, Length(p));
    }
    largest_ = largest;
    cell_ = kRelativeTolerance * std::max(1.0, largest);
    grid_.clear();
    grid_.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3& p = points[i];
        grid_.emplace_back(Cell_Hash(static_cast<int64_t>(std::floor(p.x / cell_)),
                                     static_cast<int64_t>(std::floor(p.y / cell_)),
                                     static_cast<int64_t>(std::floor(p.z / cell_))),
                           static_cast<int>(i));
    }
    std::sort(grid_.begin(), grid_.end());
}

int PointWeld::Find_Near(Vec3 p, const std::vector<Vec3>& points) {
    if (grid_.empty()) {
        Grid_Build(points);
    }
    const double tolerance = Tolerance(p);
    if (!(Length(p) - tolerance <= largest_)) {
        return -1;  // farther out than every point, or not a number
    }
    // Cells are as wide as the tolerance of the farthest point; a query a
    // little beyond it looks one cell further.
    const auto reach = static_cast<int64_t>(std::ceil(tolerance / cell_));
    const auto cx = static_cast<int64_t>(std::floor(p.x / cell_));
    const auto cy = static_cast<int64_t>(std::floor(p.y / cell_));
    const auto cz = static_cast<int64_t>(std::floor(p.z / cell_));
    int best = -1;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int64_t dx = -reach; dx <= reach; ++dx) {
        for (int64_t dy = -reach; dy <= reach; ++dy) {
            for (int64_t dz = -reach; dz <= reach; ++dz) {
                const uint64_t hash = Cell_Hash(cx + dx, cy + dy, cz + dz);
                // Point indices are never negative, so pairing the hash with -1 finds the first
                // entry of that hash.
                auto it = std::lower_bound(grid_.begin(), grid_.end(), std::pair{hash, -1});
                for (; it != grid_.end() && it->first == hash; ++it) {
                    const double d = Length(points[it->second] - p);
                    // On equal distances the lower point number wins, so the answer does not
                    // depend on the order within a cell.
                    if (d < best_distance || (d == best_distance && it->second < best)) {
                        best_distance = d;
                        best = it->second;
                    }
                }
            }
        }
    }
    // The cells scanned reach past the tolerance, so the nearest point found is accepted only
    // within it.
    return best_distance <= tolerance ? best : -1;
}
