/*
 * Holds the in-memory JSON value and its operations: building, copying, moving and freeing values,
 * array and object editing, typed member lookup with translated errors, and deep equality. A Value
 * is a fixed byte buffer plus a tag: scalars live in the bytes, heap strings and big integers keep
 * a pointer at offset 0 and a 32-bit length at offset 8, and arrays and objects keep at offset 0 a
 * pointer to a Block (size, capacity, then the items), where a null pointer means empty. Moving a
 * Value is copying its bytes and marking the source null, and destroy(), the copies, the growth
 * and the adopt functions all rely on that. Objects keep their members in insertion order and are
 * searched linearly.
 */
#include "json/value.h"

#include "base/texts.h"

#include "json/block_pool.h"
#include "json/error.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <new>

namespace splicora::json {

// English names of the kinds; expected_words() matches the text passed to wrong_kind() against
// these strings, so changing one changes which message it finds.
const char* kind_name(Kind kind) noexcept {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a boolean";
        case Kind::Int: return "an integer";
        case Kind::Real: return "a real";
        case Kind::String: return "text";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
        case Kind::BigInt: return "an integer beyond 64 bits";
    }
    return "?";
}

// The same kinds in the chosen language through tr(); the "?" fallback is reached only for a value
// outside the enum.
const char* kind_words(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return tr("một giá trị đúng/sai");
        case Kind::Int: return tr("một số nguyên");
        case Kind::Real: return tr("một số thực");
        case Kind::String: return tr("chữ");
        case Kind::Array: return tr("một danh sách");
        case Kind::Object: return tr("một đối tượng");
        case Kind::BigInt: return tr("một số nguyên quá 64 bit");
    }
    return "?";
}

namespace {

// Throws a DocumentError naming the member, the kind it has and the wording of the kind it needed;
// `expected` must already be translated.
[[noreturn]] void member_kind_error(std::string_view name, const Value& v, const char* expected) {
    throw DocumentError(fill(tr("mục '{member}' là {kind}, cần {expected}"),
                             {{"member", name}, {"kind", kind_words(v.kind())}, {"expected", expected}}));
}

[[noreturn]] void member_missing(std::string_view name) {
    throw DocumentError(fill(tr("thiếu mục '{member}'"), {{"member", name}}));
}

}  // namespace

// ---- construction and lifetime ----

Value::Value(bool b) noexcept {
    // The whole buffer is zeroed so that no stale bytes remain; truthy() and the equality path
    // read the flag from byte 0.
    std::memset(raw_, 0, sizeof raw_);
    raw_[0] = b ? 1 : 0;
    set_tag(Tag::Bool);
}

Value::Value(IntTag, std::int64_t i) noexcept {
    store<std::int64_t>(0, i);
    set_tag(Tag::Int);
}

Value::Value(RealTag, double d) noexcept {
    store<double>(0, d);
    set_tag(Tag::Real);
}

// Used both for building a string or big integer and from copy_from(); any earlier heap content is
// not freed here, so callers pass a value holding nothing.
void Value::set_heap_string(std::string_view text, Tag t) {
    // The length is stored as a 32-bit field at offset 8, so a longer text could not be recorded.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw Error("text longer than 4 GB");
    set_tag(Tag::Null);  // stays valid if the allocation throws
    char* p = static_cast<char*>(detail::allocate_block(text.size()));
    std::memcpy(p, text.data(), text.size());
    store<void*>(0, p);
    store<std::uint32_t>(8, static_cast<std::uint32_t>(text.size()));
    set_tag(t);
}

// The empty array allocates nothing: its block pointer stays null until grow() or adopt_array()
// gives it storage.
Value Value::array() {
    Value v;
    v.store<void*>(0, nullptr);
    v.set_tag(Tag::Array);
    return v;
}

Value Value::object() {
    Value v;
    v.store<void*>(0, nullptr);
    v.set_tag(Tag::Object);
    return v;
}

Value Value::big_integer(std::string_view token) {
    Value v;
    v.set_heap_string(token, Tag::BigInt);
    return v;
}

// The text is neither copied nor freed: destroy() ignores this tag and copy_from() copies the
// pointer, so the text must outlive this value and every copy of it.
Value Value::immortal_text(std::string_view text) noexcept {
    Value v;
    v.store<const void*>(0, text.data());
    v.store<std::uint32_t>(8, static_cast<std::uint32_t>(text.size()));
    v.set_tag(Tag::ImmortalStr);
    return v;
}

// Delegating to Value() makes this a whole object before copy_from runs:
// when a nested copy throws, the destructor frees what was copied so far.
Value::Value(const Value& other) : Value() {
    copy_from(other);
}

// Byte copy then marking the source null; the source's destructor then frees nothing.
Value::Value(Value&& other) noexcept {
    std::memcpy(raw_, other.raw_, sizeof raw_);
    other.set_tag(Tag::Null);
}

// The copy is made before *this is touched, so if a nested allocation throws, *this keeps its old
// content.
Value& Value::operator=(const Value& other) {
    if (this != &other) {
        Value copy(other);  // other may live inside *this
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        Value taken;  // other may live inside *this: take it out before destroying
        std::memcpy(taken.raw_, other.raw_, sizeof raw_);
        other.set_tag(Tag::Null);
        destroy();
        std::memcpy(raw_, taken.raw_, sizeof raw_);
        taken.set_tag(Tag::Null);
    }
    return *this;
}

// Leaves the value null after freeing, so calling it twice frees nothing the second time.
void Value::destroy() noexcept {
    switch (tag()) {
        case Tag::HeapStr:
        case Tag::BigInt: detail::free_block(ptr(), load<std::uint32_t>(8)); break;
        case Tag::Array:
            if (Block* b = block()) {
                Value* items = block_items<Value>(b);
                // Only the first `size` slots of a block were ever constructed; the slots up to
                // `capacity` are raw memory and are not destroyed.
                for (std::uint32_t i = 0; i < b->size; ++i) items[i].~Value();
                detail::free_block(b, block_bytes<Value>(b->capacity));
            }
            break;
        case Tag::Object:
            if (Block* b = block()) {
                Member* items = block_items<Member>(b);
                for (std::uint32_t i = 0; i < b->size; ++i) items[i].~Member();
                detail::free_block(b, block_bytes<Member>(b->capacity));
            }
            break;
        default: break;
    }
    set_tag(Tag::Null);
}

// Returns a block with size 0 whose item slots are raw memory; callers construct items in place
// and raise `size` after each one.
template <class T>
Value::Block* Value::allocate_block(std::size_t capacity) {
    if (capacity > std::numeric_limits<std::uint32_t>::max()) throw Error("array or object too large");
    auto* b = static_cast<Block*>(detail::allocate_block(block_bytes<T>(capacity)));
    b->size = 0;
    b->capacity = static_cast<std::uint32_t>(capacity);
    return b;
}

template <class T>
void Value::grow(std::size_t min_capacity) {
    Block* old = block();
    const std::size_t old_capacity = old ? old->capacity : 0;
    if (min_capacity <= old_capacity) return;
    // At least doubling keeps appends amortised: an empty array pushed once gets max(1, 0, 4) = 4
    // slots; a full block of 4 asked for 5 gets max(5, 8, 4) = 8.
    std::size_t capacity = std::max<std::size_t>({min_capacity, old_capacity * 2, 4});
    Block* b = allocate_block<T>(capacity);
    if (old) {
        T* from = block_items<T>(old);
        T* to = block_items<T>(b);
        // Each item is moved into the new block and its old slot destroyed before the old block is
        // freed, so no item is freed twice.
        for (std::uint32_t i = 0; i < old->size; ++i) {
            new (to + i) T(std::move(from[i]));
            from[i].~T();
        }
        b->size = old->size;
        detail::free_block(old, block_bytes<T>(old->capacity));
    }
    // The block pointer can change here, so pointers to items taken before a call to grow() no
    // longer point into the value.
    store<void*>(0, b);
}

void Value::copy_from(const Value& other) {
    switch (other.tag()) {
        case Tag::HeapStr:
        case Tag::BigInt: set_heap_string(other.load_string_view(), other.tag()); return;
        case Tag::Array: {
            Block* from = other.block();
            // Marked as an empty array before allocating, so if allocate_block throws, this is a
            // valid empty array that the destructor can handle.
            store<void*>(0, nullptr);
            set_tag(Tag::Array);
            if (from && from->size > 0) {
                Block* b = allocate_block<Value>(from->size);
                store<void*>(0, b);
                const Value* src = block_items<Value>(from);
                Value* dst = block_items<Value>(b);
                for (std::uint32_t i = 0; i < from->size; ++i) {
                    new (dst + i) Value(src[i]);  // on throw, the destructor frees the elements so far
                    ++b->size;
                }
            }
            return;
        }
        case Tag::Object: {
            Block* from = other.block();
            store<void*>(0, nullptr);
            set_tag(Tag::Object);
            if (from && from->size > 0) {
                Block* b = allocate_block<Member>(from->size);
                store<void*>(0, b);
                const Member* src = block_items<Member>(from);
                Member* dst = block_items<Member>(b);
                for (std::uint32_t i = 0; i < from->size; ++i) {
                    new (dst + i) Member{src[i].key, src[i].value};
                    ++b->size;
                }
            }
            return;
        }
        // Null, booleans, numbers, small strings and immortal strings are copied as raw bytes;
        // nothing of theirs lives on the heap.
        default: std::memcpy(raw_, other.raw_, sizeof raw_); return;
    }
}

// ---- scalars ----

namespace {

// What wrong_kind() was told to expect ("an array", as kind_name() writes
// it), in the words of the chosen language.
const char* expected_words(std::string_view expected) {
    // Maps the English kind text back to the translated words; a text not listed is passed through
    // unchanged.
    for (const Kind kind : {Kind::Null, Kind::Bool, Kind::Int, Kind::Real, Kind::String, Kind::Array, Kind::Object,
                            Kind::BigInt}) {
        if (expected == kind_name(kind)) return kind_words(kind);
    }
    if (expected == "a number") return tr("một số");
    if (expected == "an array or an object") return tr("một danh sách hoặc một đối tượng");
    return expected.data();
}

}  // namespace

void Value::wrong_kind(const char* expected) const {
    throw DocumentError(
        fill(tr("cần {expected}, gặp {kind}"), {{"expected", expected_words(expected)}, {"kind", kind_words(kind())}}));
}

double Value::as_number() const {
    if (is_int()) return static_cast<double>(load<std::int64_t>(0));
    if (is_real()) return load<double>(0);
    wrong_kind("a number");
}

std::string_view Value::big_integer_token() const {
    if (!is_big_int()) wrong_kind("an integer beyond 64 bits");
    return load_string_view();
}

// Containers and strings are true when non-empty; a BigInt is true whatever its token.
bool Value::truthy() const noexcept {
    switch (tag()) {
        case Tag::Null: return false;
        case Tag::Bool: return raw_[0] != 0;
        case Tag::Int: return load<std::int64_t>(0) != 0;
        case Tag::Real: return load<double>(0) != 0.0;
        case Tag::SmallStr: return raw_[14] != 0;
        case Tag::HeapStr:
        case Tag::ImmortalStr: return load<std::uint32_t>(8) != 0;
        case Tag::Array:
        case Tag::Object: return container_size() != 0;
        case Tag::BigInt: return true;
    }
    return false;
}

std::size_t Value::size() const {
    if (!is_array() && !is_object()) wrong_kind("an array or an object");
    return container_size();
}

// Frees the items and any storage but keeps the kind, so an array stays an empty array and an
// object an empty object.
void Value::clear() {
    if (!is_array() && !is_object()) wrong_kind("an array or an object");
    const Tag t = tag();
    destroy();
    store<void*>(0, nullptr);
    set_tag(t);
}

// ---- arrays ----

Value& Value::operator[](std::size_t index) {
    require_array();
    // An index equal to the size is already out of range; the message gives both numbers.
    if (index >= container_size()) {
        throw DocumentError("index " + std::to_string(index) + " out of range (" +
                            std::to_string(container_size()) + " elements)");
    }
    return container_items<Value>()[index];
}

// The const form calls the non-const one; it reads only, so the cast does not write to a const
// value.
const Value& Value::operator[](std::size_t index) const { return const_cast<Value&>(*this)[index]; }

Value& Value::push_back(Value v) {
    require_array();
    const std::size_t n = container_size();
    // grow() may move the block, so the block is read again only after it returns.
    grow<Value>(n + 1);
    Block* b = block();
    Value* slot = new (block_items<Value>(b) + n) Value(std::move(v));
    ++b->size;
    return *slot;
}

Value& Value::insert(std::size_t position, Value v) {
    require_array();
    const std::size_t n = container_size();
    if (position > n) throw DocumentError("insert position " + std::to_string(position) + " out of range");
    grow<Value>(n + 1);
    Block* b = block();
    Value* items = block_items<Value>(b);
    // Opens a null slot at the end, then shifts right; inserting x at 1 into [a, b, c] gives [a,
    // b, c, null], then [a, b, b, c], then [a, x, b, c].
    new (items + n) Value();
    ++b->size;
    for (std::size_t i = n; i > position; --i) items[i] = std::move(items[i - 1]);
    items[position] = std::move(v);
    return items[position];
}

void Value::erase(std::size_t position) {
    require_array();
    const std::size_t n = container_size();
    if (position >= n) throw DocumentError("erase position " + std::to_string(position) + " out of range");
    Block* b = block();
    Value* items = block_items<Value>(b);
    // Shifts the later items left by one to keep order, then destroys the last slot, which now
    // holds only a moved-from value.
    for (std::size_t i = position; i + 1 < n; ++i) items[i] = std::move(items[i + 1]);
    items[n - 1].~Value();
    --b->size;
}

bool Value::remove_first(const Value& v) {
    // Compares with operator==, so a NaN real matches a NaN; only the first equal element is
    // removed.
    std::span<Value> all = items();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == v) {
            erase(i);
            return true;
        }
    }
    return false;
}

void Value::reserve(std::size_t capacity) {
    if (is_array()) {
        grow<Value>(capacity);
    } else if (is_object()) {
        grow<Member>(capacity);
    } else {
        wrong_kind("an array or an object");
    }
}

// The `count` values at `first` are taken over by bytes and left null behind, so the caller's
// destructors for them free nothing.
Value Value::adopt_array(Value* first, std::size_t count) {
    Value v = array();
    if (count == 0) return v;
    Block* b = allocate_block<Value>(count);
    // A Value holds no pointer to itself: moving is copying its bytes, and
    // the values left behind become null.
    std::memcpy(static_cast<void*>(block_items<Value>(b)), first, count * sizeof(Value));
    for (std::size_t i = 0; i < count; ++i) first[i].set_tag(Tag::Null);
    b->size = static_cast<std::uint32_t>(count);
    v.store<void*>(0, b);
    return v;
}

Value Value::adopt_object(Value* pairs, std::size_t count) {
    Value v = object();
    if (count == 0) return v;
    Block* b = allocate_block<Member>(count);
    // A Member is a name and a value side by side, as they lie on the stack.
    static_assert(offsetof(Member, key) == 0 && offsetof(Member, value) == sizeof(Value));
    std::memcpy(static_cast<void*>(block_items<Member>(b)), pairs, count * sizeof(Member));
    // `pairs` holds 2 * count values, a name then its value for each member, and each one of them
    // is marked null.
    for (std::size_t i = 0; i < 2 * count; ++i) pairs[i].set_tag(Tag::Null);
    b->size = static_cast<std::uint32_t>(count);
    v.store<void*>(0, b);
    return v;
}

// ---- objects ----

Member* Value::find_member(std::string_view name) const noexcept {
    // A linear scan that returns the first member with that name, or null for an empty object,
    // whose block pointer is null.
    Member* items = container_items<Member>();
    const std::size_t n = container_size();
    for (std::size_t i = 0; i < n; ++i) {
        if (items[i].key.load_string_view() == name) return items + i;
    }
    return nullptr;
}

Value* Value::find(std::string_view name) {
    require_object();
    Member* m = find_member(name);
    return m ? &m->value : nullptr;
}

const Value* Value::find(std::string_view name) const { return const_cast<Value*>(this)->find(name); }

Value& Value::at(std::string_view name) {
    Value* v = find(name);
    if (!v) member_missing(name);
    return *v;
}

const Value& Value::at(std::string_view name) const { return const_cast<Value*>(this)->at(name); }

// An existing name keeps its place and gets the new value; a new name is appended at the end, so
// members stay in insertion order.
Value& Value::set(std::string_view name, Value v) {
    require_object();
    if (Member* m = find_member(name)) {
        m->value = std::move(v);
        return m->value;
    }
    Value key(name);  // name may point into this object: copy it before growing
    const std::size_t n = container_size();
    grow<Member>(n + 1);
    Block* b = block();
    Member* slot = new (block_items<Member>(b) + n) Member{std::move(key), std::move(v)};
    ++b->size;
    return slot->value;
}

bool Value::erase(std::string_view name) {
    require_object();
    Member* m = find_member(name);
    if (!m) return false;
    Block* b = block();
    Member* items = block_items<Member>(b);
    const std::size_t n = b->size;
    // The later members are shifted left to keep the order, then the moved-from last slot is
    // destroyed.
    for (std::size_t i = static_cast<std::size_t>(m - items); i + 1 < n; ++i) items[i] = std::move(items[i + 1]);
    items[n - 1].~Member();
    --b->size;
    return true;
}

Value& Value::object_at(std::string_view name) {
    Value& v = at(name);
    if (!v.is_object()) member_kind_error(name, v, kind_words(Kind::Object));
    return v;
}

const Value& Value::object_at(std::string_view name) const { return const_cast<Value*>(this)->object_at(name); }

Value& Value::array_at(std::string_view name) {
    Value& v = at(name);
    if (!v.is_array()) member_kind_error(name, v, kind_words(Kind::Array));
    return v;
}

const Value& Value::array_at(std::string_view name) const { return const_cast<Value*>(this)->array_at(name); }

std::int64_t Value::int_at(std::string_view name) const {
    const Value& v = at(name);
    if (!v.is_int()) member_kind_error(name, v, kind_words(Kind::Int));
    return v.load<std::int64_t>(0);
}

double Value::number_at(std::string_view name) const {
    const Value& v = at(name);
    if (!v.is_number()) member_kind_error(name, v, tr("một số"));
    return v.as_number();
}

std::string_view Value::string_at(std::string_view name) const {
    const Value& v = at(name);
    if (!v.is_string()) member_kind_error(name, v, kind_words(Kind::String));
    return v.load_string_view();
}

// Errors name the member as "outer.inner"; a missing or non-object `outer` throws through
// object_at() with just its own name.
std::int64_t Value::int_at(std::string_view outer, std::string_view inner) const {
    const Value& o = object_at(outer);
    const Value* v = o.find(inner);
    std::string both = std::string(outer) + "." + std::string(inner);
    if (!v) member_missing(both);
    if (!v->is_int()) member_kind_error(both, *v, kind_words(Kind::Int));
    return v->load<std::int64_t>(0);
}

// Only a missing member gives the fallback; a member of another kind throws, so {"n": 1.5} with
// int_or("n", 0) fails rather than giving 0.
std::int64_t Value::int_or(std::string_view name, std::int64_t fallback) const {
    const Value* v = find(name);
    if (!v) return fallback;
    if (!v->is_int()) member_kind_error(name, *v, kind_words(Kind::Int));
    return v->load<std::int64_t>(0);
}

double Value::number_or(std::string_view name, double fallback) const {
    const Value* v = find(name);
    if (!v) return fallback;
    if (!v->is_number()) member_kind_error(name, *v, tr("một số"));
    return v->as_number();
}

Value* Value::object_if(std::string_view name) {
    Value* v = find(name);
    if (v && !v->is_object()) member_kind_error(name, *v, kind_words(Kind::Object));
    return v;
}

const Value* Value::object_if(std::string_view name) const { return const_cast<Value*>(this)->object_if(name); }

Value* Value::array_if(std::string_view name) {
    Value* v = find(name);
    if (v && !v->is_array()) member_kind_error(name, *v, kind_words(Kind::Array));
    return v;
}

const Value* Value::array_if(std::string_view name) const { return const_cast<Value*>(this)->array_if(name); }

// ---- equality ----

bool operator==(const Value& a, const Value& b) {
    // Values of different kinds are never equal, so the integer 1 differs from the real 1.0.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Kind::Null: return true;
        case Kind::Bool: return a.as_bool() == b.as_bool();
        case Kind::Int: return a.as_int() == b.as_int();
        case Kind::Real: {
            const double x = a.as_real(), y = b.as_real();
            // Two NaNs count as equal here, unlike ==, so a value holding NaN equals its own copy.
            return x == y || (std::isnan(x) && std::isnan(y));
        }
        case Kind::String: return a.as_string() == b.as_string();
        case Kind::BigInt: return a.big_integer_token() == b.big_integer_token();
        case Kind::Array: {
            auto x = a.items(), y = b.items();
            return std::equal(x.begin(), x.end(), y.begin(), y.end());
        }
        case Kind::Object: {
            // Members are compared pairwise in order, so {"a":1,"b":2} and {"b":2,"a":1} are
            // unequal.
            auto x = a.members(), y = b.members();
            return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const Member& m, const Member& n) {
                return m.key.as_string() == n.key.as_string() && m.value == n.value;
            });
        }
    }
    return false;
}

}  // namespace splicora::json
