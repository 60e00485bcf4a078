// One template for every swizzle property of every vector class.
//
// A swizzle is named by a word over the class's alphabet: its component
// letters, then `o` (the constant 0) and `l` (the constant 1). Each word gets
// its own getter, instantiated with the word's letters as template arguments,
// so a read is one allocation and a fixed run of copies. Words that name every
// component exactly once also get a setter. The attribute-table entries, their
// names and their order are all worked out by the compiler.
#pragma once

#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "../module/args.hpp"
#include "../module/objects.hpp"
#include "swizzles.hpp"

namespace pelvor::swizzle {

// Letter codes: 0 to 3 are the components x, y, z, w; then the two constants.
inline constexpr int letter_o = 4;
inline constexpr int letter_l = 5;
inline constexpr char letter_chars[] = "xyzwol";

// ---- The words of a class, in table order --------------------------------

// A class of n components has the alphabet x .. (n letters), o, l: digit d of
// a word written in that alphabet stands for this letter code.
constexpr int letter_of_digit(int n, int d) { return d < n ? d : d == n ? letter_o : letter_l; }

constexpr int power(int base, int exp) {
    int r = 1;
    while (exp-- > 0) r *= base;
    return r;
}

// Digit `pos` (0 = first letter, the slowest to vary) of word number `word`
// among all words of `len` letters over the alphabet of an n-component class.
constexpr int digit(int n, int len, int word, int pos) { return word / power(n + 2, len - 1 - pos) % (n + 2); }

// Whether the word holds a component letter (words of o and l alone are no swizzles).
constexpr bool names_a_component(int n, int len, int word) {
    for (int p = 0; p < len; ++p) {
        if (digit(n, len, word, p) < n) return true;
    }
    return false;
}

constexpr int swizzle_count(int n, int len) { return power(n + 2, len) - power(2, len); }

// The numbers of the swizzle words of `Len` letters, in dictionary order.
template <int N, int Len>
constexpr std::array<int, swizzle_count(N, Len)> make_words() {
    std::array<int, swizzle_count(N, Len)> words{};
    int k = 0;
    for (int w = 0; w < power(N + 2, Len); ++w) {
        if (names_a_component(N, Len, w)) words[k++] = w;
    }
    return words;
}

template <int N, int Len>
inline constexpr auto words = make_words<N, Len>();

// ---- Names -----------------------------------------------------------------

template <int... L>
struct Name {
    // The property's name, and its getter's member name in traceback entries.
    static constexpr char text[] = {letter_chars[L]..., '\0'};
    static constexpr char get_member[] = {letter_chars[L]..., '.', '_', '_', 'g', 'e', 't', '_', '_', '\0'};
};

// ---- Copies ------------------------------------------------------------------

// Exact copy of one component. A float component is moved as the bytes of its
// x87 value, so nothing is rounded and every encoding (NaN payloads, the sign
// of zero, denormals) arrives unchanged; the source is read whole before the
// destination is written, so the two may be the same component.
template <class T>
inline void copy_exact(T& dst, const T& src) noexcept {
    if constexpr (std::is_same_v<T, py_float>) {
        constexpr std::size_t bytes = 10;  // significand and sign/exponent
        unsigned char buf[bytes];
        std::memcpy(buf, &src, bytes);
        std::memcpy(&dst, buf, bytes);
    } else {
        dst = src;
    }
}

// Component of a result for one letter.
template <class T, int Letter>
inline void put(T& dst, const T* src) noexcept {
    if constexpr (Letter == letter_o) {
        dst = T(0);
    } else if constexpr (Letter == letter_l) {
        dst = T(1);
    } else {
        copy_exact(dst, src[Letter]);
    }
}

// ---- Getter and setter of one word -------------------------------------------

// The allocation of a result, shared by all getters of one result class (kept
// out of line: it would otherwise be repeated in thousands of getters).
template <class T, int M>
[[gnu::noinline]] typename VecClass<T, M>::Obj* new_result() noexcept {
    return VecClass<T, M>::alloc();
}

// A read whose allocation failed: the getter's traceback entry, named after
// the class read (not the result class); the allocator's error stands.
template <class T, int N>
[[gnu::cold, gnu::noinline]] PyObject* failed_read(const char* member) {
    return VecClass<T, N>::fail(member, __LINE__);
}

template <int N, int... L>
inline constexpr bool is_permutation = sizeof...(L) == N && ((L < N) && ...) && ((1 << L) | ...) == (1 << N) - 1;

template <class T, int N, int... L>
struct Swizzle {
    static constexpr int len = sizeof...(L);
    using Source = VecClass<T, N>;
    using Result = VecClass<T, len>;
    using Index = std::make_index_sequence<len>;

    // A new vector of `len` components: component i from letter i.
    static PyObject* get(PyObject* self, void*) {
        typename Result::Obj* r = new_result<T, len>();
        if (!r) [[unlikely]] return failed_read<T, N>(Name<L...>::get_member);
        fill(r->c, Source::cast(self)->c, Index{});
        return reinterpret_cast<PyObject*>(r);
    }

    // Component i of the value goes to the component named by letter i. Every
    // component of the value is read before the first store, so the value may
    // be the vector itself: `v.yx = v` swaps, `v.wzyx = v` reverses.
    static int set(PyObject* self, PyObject* value, void*) {
        if (!value) return refuse_delete();
        if (!Source::check(value) && !arg_type_test(value, &Source::type, "vec")) return -1;
        store(Source::cast(self)->c, Source::cast(value)->c, Index{});
        return 0;
    }

    static constexpr PyGetSetDef entry() {
        if constexpr (is_permutation<N, L...>) {
            return {Name<L...>::text, &get, &set, nullptr, nullptr};
        } else {
            return {Name<L...>::text, &get, nullptr, nullptr, nullptr};
        }
    }

private:
    template <std::size_t... I>
    static void fill(T* dst, const T* src, std::index_sequence<I...>) noexcept {
        (put<T, L>(dst[I], src), ...);
    }

    template <std::size_t... I>
    static void store(T* dst, const T* src, std::index_sequence<I...>) noexcept {
        T held[len];
        (copy_exact(held[I], src[I]), ...);
        (copy_exact(dst[L], held[I]), ...);
    }
};

// ---- The table of a class ------------------------------------------------------

template <class T, int N, int Len, int Word, std::size_t... P>
constexpr PyGetSetDef entry_of(std::index_sequence<P...>) {
    return Swizzle<T, N, letter_of_digit(N, digit(N, Len, Word, P))...>::entry();
}

template <class T, int N, int Len, std::size_t... J>
constexpr std::array<PyGetSetDef, sizeof...(J)> block(std::index_sequence<J...>) {
    return {entry_of<T, N, Len, words<N, Len>[J]>(std::make_index_sequence<Len>{})...};
}

template <class T, int N>
struct Table {
    static constexpr std::array<PyGetSetDef, swizzle_count(N, 2)> two =
        block<T, N, 2>(std::make_index_sequence<swizzle_count(N, 2)>{});
    static constexpr std::array<PyGetSetDef, swizzle_count(N, 3)> three =
        block<T, N, 3>(std::make_index_sequence<swizzle_count(N, 3)>{});
    static constexpr std::array<PyGetSetDef, swizzle_count(N, 4)> four =
        block<T, N, 4>(std::make_index_sequence<swizzle_count(N, 4)>{});
};

}  // namespace pelvor::swizzle

namespace pelvor {

template <class T, int N>
void Swizzles<T, N>::add_getsets(std::vector<PyGetSetDef>& out) {
    using Tab = swizzle::Table<T, N>;
    out.insert(out.end(), Tab::two.begin(), Tab::two.end());
    out.insert(out.end(), Tab::three.begin(), Tab::three.end());
    out.insert(out.end(), Tab::four.begin(), Tab::four.end());
}

}  // namespace pelvor
