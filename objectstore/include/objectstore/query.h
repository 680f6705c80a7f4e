#pragma once
// Conditions and queries. The application declares typed property holders per record type:
//   struct CustomerEntity_ {
//       static constexpr objectstore::Property<CustomerEntity, std::string> uuid{2};
//       static constexpr objectstore::Property<CustomerEntity, bool> deleted{9};
//       static constexpr objectstore::Property<CustomerEntity, int64_t> updatedAt{10};
//   };
//   box.query(CustomerEntity_::uuid.equals(u) && CustomerEntity_::deleted.equals(false))
//      .order(CustomerEntity_::updatedAt, objectstore::Order::Descending).build().find();
// A holder carries only the property id; its value type is checked against the model when
// the query is built. int64_t serves Long and Relation properties.
#include "objectstore/store.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace objectstore {

enum class Order { Ascending, Descending };

namespace detail {
struct ConditionNode {
    enum class Op {
        And, Or,
        TextEquals, TextContains,
        IntEquals, IntGreater, IntLess,
        BoolEquals,
        IsSet,
    };
    Op op = Op::And;
    uint32_t propertyId = 0;
    std::string text;
    int64_t number = 0;
    bool caseSensitive = true;
    std::vector<std::shared_ptr<const ConditionNode>> children;
};
} // namespace detail

template <class T> class Condition {
public:
    explicit Condition(std::shared_ptr<const detail::ConditionNode> node) : _node(std::move(node)) {}
    const std::shared_ptr<const detail::ConditionNode>& node() const { return _node; }

private:
    std::shared_ptr<const detail::ConditionNode> _node;
};

namespace detail {
template <class T>
Condition<T> combine(ConditionNode::Op op, const Condition<T>& a, const Condition<T>& b)
{
    auto n = std::make_shared<ConditionNode>();
    n->op = op;
    for (const auto* c : {&a, &b}) {
        // Flatten a && (b && c) into one node.
        if (c->node()->op == op) n->children.insert(n->children.end(), c->node()->children.begin(), c->node()->children.end());
        else n->children.push_back(c->node());
    }
    return Condition<T>(std::move(n));
}
inline std::shared_ptr<ConditionNode> leaf(ConditionNode::Op op, uint32_t propertyId)
{
    auto n = std::make_shared<ConditionNode>();
    n->op = op;
    n->propertyId = propertyId;
    return n;
}
} // namespace detail

template <class T> Condition<T> operator&&(const Condition<T>& a, const Condition<T>& b)
{ return detail::combine(detail::ConditionNode::Op::And, a, b); }
template <class T> Condition<T> operator||(const Condition<T>& a, const Condition<T>& b)
{ return detail::combine(detail::ConditionNode::Op::Or, a, b); }

template <class T> class PropertyBase {
public:
    constexpr explicit PropertyBase(uint32_t propertyId) : _id(propertyId) {}
    constexpr uint32_t id() const { return _id; }
    // The record has the field (a stored id, a present optional value).
    Condition<T> isSet() const { return Condition<T>(detail::leaf(detail::ConditionNode::Op::IsSet, _id)); }

private:
    uint32_t _id;
};

template <class T, class V> class Property;

template <class T> class Property<T, std::string> : public PropertyBase<T> {
public:
    using PropertyBase<T>::PropertyBase;
    Condition<T> equals(std::string value, bool caseSensitive = true) const
    { return text(detail::ConditionNode::Op::TextEquals, std::move(value), caseSensitive); }
    Condition<T> contains(std::string value, bool caseSensitive = true) const
    { return text(detail::ConditionNode::Op::TextContains, std::move(value), caseSensitive); }

private:
    Condition<T> text(detail::ConditionNode::Op op, std::string value, bool caseSensitive) const
    {
        auto n = detail::leaf(op, this->id());
        n->text = std::move(value);
        n->caseSensitive = caseSensitive;
        return Condition<T>(std::move(n));
    }
};

template <class T> class Property<T, int64_t> : public PropertyBase<T> {
public:
    using PropertyBase<T>::PropertyBase;
    Condition<T> equals(int64_t v) const { return number(detail::ConditionNode::Op::IntEquals, v); }
    Condition<T> greater(int64_t v) const { return number(detail::ConditionNode::Op::IntGreater, v); }
    Condition<T> less(int64_t v) const { return number(detail::ConditionNode::Op::IntLess, v); }

private:
    Condition<T> number(detail::ConditionNode::Op op, int64_t v) const
    {
        auto n = detail::leaf(op, this->id());
        n->number = v;
        return Condition<T>(std::move(n));
    }
};

template <class T> class Property<T, bool> : public PropertyBase<T> {
public:
    using PropertyBase<T>::PropertyBase;
    Condition<T> equals(bool v) const
    {
        auto n = detail::leaf(detail::ConditionNode::Op::BoolEquals, this->id());
        n->number = v ? 1 : 0;
        return Condition<T>(std::move(n));
    }
};

// Double properties serve ordering (and isSet).
template <class T> class Property<T, double> : public PropertyBase<T> {
public:
    using PropertyBase<T>::PropertyBase;
};

template <class T> class Query {
public:
    std::vector<T> find() const;
    std::optional<T> findFirst() const;
    uint64_t count() const;
    std::vector<uint64_t> findIds() const;

private:
    template <class> friend class QueryBuilder;
    Query(StoreRef store, detail::QuerySpec spec) : _store(std::move(store)), _spec(std::move(spec)) {}
    StoreRef _store;
    detail::QuerySpec _spec;
};

template <class T> class QueryBuilder {
public:
    QueryBuilder& order(const PropertyBase<T>& property, Order order = Order::Ascending)
    {
        _spec.order.push_back({property.id(), order == Order::Descending});
        return *this;
    }
    // Checks the conditions against the model; throws StoreException(InvalidQuery).
    Query<T> build() const;

private:
    template <class> friend class Box;
    QueryBuilder(StoreRef store, detail::QuerySpec spec) : _store(std::move(store)), _spec(std::move(spec)) {}
    StoreRef _store;
    detail::QuerySpec _spec;
};

namespace detail {
// Throws StoreException(InvalidQuery) when a condition or order names a property the entity
// lacks or tests it with a value of another type.
void checkQuery(const Store& store, const QuerySpec& spec);
} // namespace detail

} // namespace objectstore
