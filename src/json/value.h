// The value tree that holds a draft document, the template library and the
// settings: a JSON value with ordered objects, 64-bit integers kept apart
// from reals, and deep copies.
//
//   object   members in the order they were read or added; names unique
//   array    elements in order
//   text     UTF-8 bytes
//   integer  64-bit signed; an integer token beyond that range is kept as its
//            token (Kind::BigInt) and written back unchanged
//   real     IEEE double, NaN and the infinities included
//   boolean, null
//
// Write-back rule: setting an existing member keeps its place, a new member
// goes to the end, removing a member or element removes nothing else, and a
// value keeps its kind until a new value is written. Copying a Value is a
// deep copy that shares nothing with the original; moving is cheap.
//
// A Value is 16 bytes: short texts (up to 14 bytes) live inline, longer texts
// and containers in one heap block each. Containers keep their size and
// capacity in the block, so an empty array or object allocates nothing.
//
// Lifetimes: as_string() views into the Value itself for short texts, and
// references to elements or members are invalidated when their container
// grows or shrinks (as with std::vector). Copy a text (str()) before
// changing the container that holds it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace splicora::json {

enum class Kind : std::uint8_t { Null, Bool, Int, Real, String, Array, Object, BigInt };

// "null", "a boolean", "an integer", "a real", "text", "an array", "an object".
const char* kind_name(Kind kind) noexcept;
// The same in the words of the chosen language (base/texts.h), for the
// lines a user reads: "một danh sách" / "an array".
const char* kind_words(Kind kind);

struct Member;

class Value {
public:
    Value() noexcept { set_tag(Tag::Null); }
    Value(std::nullptr_t) noexcept : Value() {}
    Value(bool b) noexcept;
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T i) noexcept : Value(IntTag{}, static_cast<std::int64_t>(i)) {}
    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    Value(T d) noexcept : Value(RealTag{}, static_cast<double>(d)) {}
    Value(std::string_view text) {
        if (text.size() <= kInlineMax) {
            std::memcpy(raw_, text.data(), text.size());
            raw_[14] = static_cast<unsigned char>(text.size());
            set_tag(Tag::SmallStr);
        } else {
            set_heap_string(text, Tag::HeapStr);
        }
    }
    Value(const char* text) : Value(std::string_view(text)) {}
    Value(const std::string& text) : Value(std::string_view(text)) {}

    static Value array();
    static Value object();
    // An integer token outside the 64-bit range, kept as written.
    static Value big_integer(std::string_view token);
    // Text that lives for the rest of the process (an interned member name):
    // the Value only points at it, and copies share it.
    static Value immortal_text(std::string_view text) noexcept;

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() {
        if (owns_block()) destroy();
    }

    Kind kind() const noexcept {
        constexpr Kind kinds[] = {Kind::Null,  Kind::Bool,   Kind::Int,    Kind::Real,   Kind::String,
                                  Kind::String, Kind::Array, Kind::Object, Kind::BigInt, Kind::String};
        return kinds[static_cast<unsigned>(tag())];
    }
    bool is_null() const noexcept { return tag() == Tag::Null; }
    bool is_bool() const noexcept { return tag() == Tag::Bool; }
    bool is_int() const noexcept { return tag() == Tag::Int; }
    bool is_real() const noexcept { return tag() == Tag::Real; }
    bool is_number() const noexcept { return is_int() || is_real(); }
    bool is_string() const noexcept {
        return tag() == Tag::SmallStr || tag() == Tag::HeapStr || tag() == Tag::ImmortalStr;
    }
    bool is_array() const noexcept { return tag() == Tag::Array; }
    bool is_object() const noexcept { return tag() == Tag::Object; }
    bool is_big_int() const noexcept { return tag() == Tag::BigInt; }

    // Scalars; a value of another kind is a DocumentError.
    bool as_bool() const {
        if (!is_bool()) wrong_kind("a boolean");
        return raw_[0] != 0;
    }
    std::int64_t as_int() const {
        if (!is_int()) wrong_kind("an integer");
        return load<std::int64_t>(0);
    }
    double as_real() const {
        if (!is_real()) wrong_kind("a real");
        return load<double>(0);
    }
    double as_number() const;  // an integer or a real
    std::string_view as_string() const {  // inline: member names are read for every lookup
        if (!is_string()) wrong_kind("text");
        return load_string_view();
    }
    // For the writers: the text lives in the Value's own 16 bytes, which can
    // all be read.
    bool inline_text() const noexcept { return tag() == Tag::SmallStr; }
    std::string str() const { return std::string(as_string()); }
    std::string_view big_integer_token() const;

    // Truth value: false for false, null, the number 0, empty text, an
    // empty array and an empty object; true for everything else.
    bool truthy() const noexcept;

    // Number of elements or members; a DocumentError for scalars.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // ---- arrays (a DocumentError when this is not an array) ----
    std::span<Value> items() {
        require_array();
        return {container_items<Value>(), container_size()};
    }
    std::span<const Value> items() const {
        require_array();
        return {container_items<Value>(), container_size()};
    }
    Value& operator[](std::size_t index);
    const Value& operator[](std::size_t index) const;
    Value& push_back(Value v);
    Value& insert(std::size_t position, Value v);  // position == size() appends
    void erase(std::size_t position);
    // Removes the first element equal to v; false when there is none.
    bool remove_first(const Value& v);
    // Removes every element for which pred(element) holds; returns how many.
    template <class Pred>
    std::size_t remove_if(Pred pred);
    void reserve(std::size_t capacity);
    // Stable sort by key(element); equal keys keep their order.
    template <class KeyFn>
    void stable_sort_by(KeyFn key);
    // A uniformly random order, drawn from g.
    template <class URBG>
    void shuffle(URBG& g);

    // ---- objects (a DocumentError when this is not an object) ----
    std::span<Member> members();
    std::span<const Member> members() const;
    Value* find(std::string_view name);
    const Value* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    // The member's value; a DocumentError naming the member when absent.
    Value& at(std::string_view name);
    const Value& at(std::string_view name) const;
    // Sets a member: in place when present, appended when new.
    Value& set(std::string_view name, Value v);
    // Removes a member; false when there was none.
    bool erase(std::string_view name);

    // Typed member access. Absent or of the wrong kind is a DocumentError
    // that names the member ("member 'start' missing",
    // "member 'segments' is null, expected an array").
    Value& object_at(std::string_view name);
    const Value& object_at(std::string_view name) const;
    Value& array_at(std::string_view name);
    const Value& array_at(std::string_view name) const;
    std::int64_t int_at(std::string_view name) const;
    double number_at(std::string_view name) const;
    std::string_view string_at(std::string_view name) const;
    // Two levels at once, for time ranges: int_at("target_timerange", "start").
    std::int64_t int_at(std::string_view outer, std::string_view inner) const;

    // Absent gives the default (nothing is added); present with the wrong
    // kind is a DocumentError.
    std::int64_t int_or(std::string_view name, std::int64_t fallback) const;
    double number_or(std::string_view name, double fallback) const;
    Value* object_if(std::string_view name);
    const Value* object_if(std::string_view name) const;
    Value* array_if(std::string_view name);
    const Value* array_if(std::string_view name) const;

    // Removes every element or member.
    void clear();

    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

    // For the reader: builds a container from values on its stack, moving
    // them (the values left behind are null). adopt_object takes 2 * count
    // values: name, value, name, value...
    static Value adopt_array(Value* first, std::size_t count);
    static Value adopt_object(Value* pairs, std::size_t count);
    // For the reader: text of at most 14 bytes at p, where at least 16 bytes
    // can be read.
    static Value short_text(const char* p, std::size_t n) noexcept {
        Value v;
        std::memcpy(v.raw_, p, 16);
        v.raw_[14] = static_cast<unsigned char>(n);
        v.set_tag(Tag::SmallStr);
        return v;
    }

private:
    enum class Tag : std::uint8_t { Null, Bool, Int, Real, SmallStr, HeapStr, Array, Object, BigInt, ImmortalStr };
    struct IntTag {};
    struct RealTag {};
    static constexpr std::size_t kInlineMax = 14;

    Value(IntTag, std::int64_t i) noexcept;
    Value(RealTag, double d) noexcept;

    Tag tag() const noexcept { return static_cast<Tag>(raw_[15]); }
    void set_tag(Tag t) noexcept { raw_[15] = static_cast<unsigned char>(t); }
    template <class T>
    T load(std::size_t offset) const noexcept {
        T v;
        std::memcpy(&v, raw_ + offset, sizeof v);
        return v;
    }
    template <class T>
    void store(std::size_t offset, T v) noexcept {
        std::memcpy(raw_ + offset, &v, sizeof v);
    }
    void* ptr() const noexcept { return load<void*>(0); }
    std::string_view load_string_view() const noexcept {
        if (tag() == Tag::SmallStr) return {reinterpret_cast<const char*>(raw_), raw_[14]};
        return {static_cast<const char*>(ptr()), load<std::uint32_t>(8)};
    }
    void set_heap_string(std::string_view text, Tag t);
    // HeapStr, Array, Object and BigInt own a block.
    bool owns_block() const noexcept {
        return static_cast<unsigned>(tag()) - static_cast<unsigned>(Tag::HeapStr) <= 3u;
    }
    void destroy() noexcept;
    void copy_from(const Value& other);
    [[noreturn]] void wrong_kind(const char* expected) const;
    void require_array() const { if (!is_array()) wrong_kind("an array"); }
    void require_object() const { if (!is_object()) wrong_kind("an object"); }

    // Containers: a block {size, capacity} followed by the elements.
    struct Block {
        std::uint32_t size;
        std::uint32_t capacity;
    };
    template <class T>
    static T* block_items(Block* b) noexcept {
        return reinterpret_cast<T*>(reinterpret_cast<char*>(b) + sizeof(Block));
    }
    Block* block() const noexcept { return static_cast<Block*>(ptr()); }
    template <class T>
    static std::size_t block_bytes(std::size_t capacity) noexcept {
        return sizeof(Block) + capacity * sizeof(T);
    }
    template <class T>
    static Block* allocate_block(std::size_t capacity);
    template <class T>
    void grow(std::size_t min_capacity);
    template <class T>
    T* container_items() const noexcept {
        Block* b = block();
        return b ? block_items<T>(b) : nullptr;
    }
    std::size_t container_size() const noexcept {
        Block* b = block();
        return b ? b->size : 0;
    }
    Member* find_member(std::string_view name) const noexcept;

    alignas(8) unsigned char raw_[16];
};

struct Member {
    Value key;  // always text
    Value value;
    std::string_view name() const { return key.as_string(); }
};

static_assert(sizeof(Value) == 16);
static_assert(sizeof(Member) == 32);

inline std::span<Member> Value::members() {
    require_object();
    return {container_items<Member>(), container_size()};
}

inline std::span<const Member> Value::members() const {
    require_object();
    return {container_items<Member>(), container_size()};
}

// ---- templates ----

template <class Pred>
std::size_t Value::remove_if(Pred pred) {
    require_array();
    std::span<Value> all = items();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (pred(static_cast<const Value&>(all[i]))) continue;
        if (kept != i) all[kept] = std::move(all[i]);
        ++kept;
    }
    const std::size_t removed = all.size() - kept;
    for (std::size_t i = all.size(); i > kept; --i) erase(i - 1);
    return removed;
}

template <class KeyFn>
void Value::stable_sort_by(KeyFn key) {
    require_array();
    std::span<Value> all = items();
    if (all.size() < 2) return;
    using Key = std::decay_t<decltype(key(std::declval<const Value&>()))>;
    std::vector<std::pair<Key, std::size_t>> order;
    order.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) order.emplace_back(key(static_cast<const Value&>(all[i])), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Value> sorted;
    sorted.reserve(all.size());
    for (const auto& entry : order) sorted.push_back(std::move(all[entry.second]));
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = std::move(sorted[i]);
}

template <class URBG>
void Value::shuffle(URBG& g) {
    require_array();
    std::span<Value> all = items();
    for (std::size_t i = all.size(); i > 1; --i) {
        std::uniform_int_distribution<std::size_t> pick(0, i - 1);
        const std::size_t j = pick(g);
        if (j != i - 1) std::swap(all[i - 1], all[j]);
    }
}

}  // namespace splicora::json
