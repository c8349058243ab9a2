// Fills in C++20 library pieces that the libc++ of Debian's Emscripten (3.1.6)
// lacks; forced into every translation unit of the browser build.
#pragma once

#include <memory>
#include <type_traits>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
// Like make_unique<T[]>(size) but leaves the elements default-initialised.
template <class T>
    requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t size) {
    return unique_ptr<T>(new remove_extent_t<T>[size]);
}
}  // namespace std
#endif
