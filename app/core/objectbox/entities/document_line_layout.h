#pragma once
// The one stored layout of a document line, shared by the lines of sales, sale returns,
// estimates and purchase returns: the same properties at the same ids, the parent link at
// property 2. One layout means one writer, so equal lines encode to equal bytes.
#include "core/objectbox/record_binding.h"

template <class Line, auto ParentLink>
constexpr auto documentLineFields() {
    using recordcodec::field;
    return recordcodec::layout(field<&Line::id>(1), field<ParentLink>(2), field<&Line::product>(3),
                               field<&Line::unitId>(4), field<&Line::unitName>(5), field<&Line::conversionFactor>(6),
                               field<&Line::quantity>(7), field<&Line::price>(8), field<&Line::taxPercent>(9),
                               field<&Line::taxAmount>(10), field<&Line::discount>(11), field<&Line::total>(12));
}
