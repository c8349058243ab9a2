// Exact-size heap arrays with their signed count beside them, remade on every change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Gives the array exactly n records: default ones, with the first min(old, n)
// records copied over. For n <= 0 the array is released and the count is 0.
template <typename T>
void Heap_Array_Resize(std::unique_ptr<T[]>& array, int32_t& count, int32_t n) {
    if (n <= 0) {
        array.reset();
        count = 0;
        return;
    }
    auto resized = std::make_unique<T[]>(static_cast<size_t>(n));
    for (int32_t i = 0; i < n && i < count; ++i) {
        resized[i] = array[i];
    }
    array = std::move(resized);
    count = n;
}
