// One point per position. Exact positions (as 32-bit floats, the precision
// Assimp hands out) find their point by hashing; positions a float rounding
// away, such as a file's own decimal text read again, find the nearest point
// through a grid.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "tools/common/vec.h"

class PointWeld {
public:
    explicit PointWeld(size_t expected_points = 0);

    // The point at exactly `p`, numbered in order of first appearance; `added`
    // tells whether it is new. -0 and +0 are one position.
    int Add(const std::array<float, 3>& p, bool& added);
    // Hints that `p` is looked up soon: its slot is fetched into the cache.
    void Prefetch(const std::array<float, 3>& p) const;
    // The point at exactly `p`, or -1.
    int Find(const std::array<float, 3>& p) const;
    // The point of `points` (which must be the positions added, in order)
    // nearest to `p` within 1e-5 of |p| (at least 1e-5), or -1.
    int Find_Near(Vec3 p, const std::vector<Vec3>& points);

private:
    using Key = std::array<uint32_t, 3>;
    static Key Key_Of(const std::array<float, 3>& p);
    size_t Home_Of(const Key& key) const;
    // The slot holding `key`, or the empty slot where it would go.
    size_t Slot_Of(const Key& key) const;
    void Grow();
    uint64_t Cell_Hash(int64_t x, int64_t y, int64_t z) const;
    void Grid_Build(const std::vector<Vec3>& points);

    // Open addressing with linear probing, key and point side by side: a
    // flat table costs one cache miss a lookup, several times quicker than
    // node-based maps for millions of lookups.
    struct Slot {
        Key key{};
        int point = -1;  // -1: empty
    };
    std::vector<Slot> slots_;
    size_t count_ = 0;
    // Points sorted by the hash of their grid cell, built on the first
    // Find_Near; cells are as wide as the farthest point's tolerance.
    std::vector<std::pair<uint64_t, int>> grid_;
    double cell_ = 0.0;
    double largest_ = 0.0;  // the farthest point's distance from the origin
};
