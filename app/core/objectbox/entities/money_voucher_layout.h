#pragma once
// The one stored layout of payments and receipts: the same fields under the same property
// ids, so one writer serves both and equal vouchers encode to equal bytes. What makes a record
// a payment or a receipt is the box that holds it.
#include "core/objectbox/record_binding.h"

template <class Voucher>
constexpr auto moneyVoucherFields() {
    using recordcodec::field;
    return recordcodec::layout(field<&Voucher::id>(1), field<&Voucher::uuid>(2), field<&Voucher::serverId>(3),
                               field<&Voucher::shopId>(4), field<&Voucher::accountHead>(5),
                               field<&Voucher::supplier>(6), field<&Voucher::customer>(7), field<&Voucher::amount>(8),
                               field<&Voucher::date>(9), field<&Voucher::note>(10), field<&Voucher::synced>(11),
                               field<&Voucher::deleted>(12), field<&Voucher::updatedAt>(13),
                               field<&Voucher::deviceId>(14));
}
