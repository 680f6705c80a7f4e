#pragma once
// Which stored fields a reader of records needs: every one, or only some members (the in-memory
// search keys are made from a field or two of each record, and reading the others costs more
// than the keys themselves).
#include <type_traits>

namespace data {

// Whether two member pointers name the same member (of whatever types).
template <auto A, auto B>
constexpr bool sameMember() {
    if constexpr (std::is_same_v<decltype(A), decltype(B)>) return A == B;
    else return false;
}

// The stored fields a reader needs of a record: every one (AllFields), or only the members
// listed (KeyMembers<&Entity::member, ...>), the others left as they were.
struct AllFields {
    template <auto Member> static constexpr bool wants() { return true; }
};
template <auto... Members>
struct KeyMembers {
    template <auto Member> static constexpr bool wants() { return (sameMember<Member, Members>() || ...); }
};
// The members of Fields and those listed.
template <class Fields, auto... More>
struct AlsoMembers {
    template <auto Member> static constexpr bool wants() {
        return Fields::template wants<Member>() || (sameMember<Member, More>() || ...);
    }
};

} // namespace data
