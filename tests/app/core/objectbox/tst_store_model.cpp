// The store model: its identifiers, every record type's layout checked against it, the model
// kept in the store's files, and a store written with other identifiers refused.
#include "core/objectbox/entities/entities.h"
#include "objectbox.g.h"
#include "support/test_environment.h"

#include <QtTest>
#include <qcoro/qcorotask.h>

#include <algorithm>

namespace {

// Compares the generated store model with the record types that are written through it, then opens
// real stores to see what their files keep. storedType and LinkTarget work out from a field's C++
// type what the model should say, and checkLayout holds that against the entity's definition, one
// record type after another. The later tests write a store, close it and open it again, with the
// same model or with one changed uid. They share one temporary home, so each uses a folder name of
// its own.
template <class V>
constexpr objectstore::PropertyType storedType() {
    using P = typename recordcodec::Unwrapped<V>::Type;
    // The link test looks at V itself, the later ones at P, the type that Unwrapped gives. A type
    // with no branch of its own ends at Long, so a new kind of field needs a branch here before
    // its property can have another type.
    if constexpr (recordcodec::IsLink<V>::value)
        return objectstore::PropertyType::Relation;
    else if constexpr (std::is_same_v<P, QString>)
        return objectstore::PropertyType::String;
    else if constexpr (std::is_same_v<P, bool>)
        return objectstore::PropertyType::Bool;
    else if constexpr (std::is_same_v<P, double>)
        return objectstore::PropertyType::Double;
    else
        return objectstore::PropertyType::Long;
}

// The general case, for fields that are no link: the empty name is compared with the property's
// targetEntity, so a plain field on a property that names a target fails as well.
template <class V>
struct LinkTarget {
    static QString name() { return {}; }
};
template <class T>
struct LinkTarget<objectstore::ToOne<T>> {
    // Without the name, a link to the wrong entity would pass, as both sides would be Relation.
    static QString name() { return EntityBinding<T>::entityName; }
};

// Every stored field of T sits on a model property of the same type (and link target), and every
// model property of the entity has its field.
template <class T>
void checkLayout(const objectstore::Model& model) {
    // A failed QVERIFY or QCOMPARE returns from checkLayout only, so checkLayouts still goes on to
    // the next record type.
    const objectstore::EntityDef* e = model.entity(EntityBinding<T>::entityId);
    QVERIFY(e);
    QCOMPARE(QString::fromStdString(e->name), QString(EntityBinding<T>::entityName));
    // Slots are compared apart from the properties counted below, because a retired property keeps
    // its slot although no property stands there.
    QCOMPARE(int(e->slotCount()), EntityBinding<T>::slotCount);
    std::vector<std::uint32_t> ids;
    std::apply(
        [&](auto... f) {
            // The checks return from this lambda alone: a missing property ends its own field's
            // turn before p is used, and the fold goes on with the next field.
            auto one = [&](auto fd) {
                using V = typename decltype(fd)::Value;
                const objectstore::PropertyDef* p = e->property(fd.propertyId);
                QVERIFY2(p, qPrintable(QStringLiteral("%1.%2").arg(e->name.c_str()).arg(fd.propertyId)));
                QCOMPARE(p->type, storedType<V>());
                QCOMPARE(QString::fromStdString(p->targetEntity), LinkTarget<V>::name());
                // Reached only when the field passed its checks, so a failed field also leaves ids
                // short for the count below.
                ids.push_back(fd.propertyId);
            };
            (one(f), ...);
        },
        recordcodec::fieldsOf<T>());
    // Fields must be listed by rising property id. The equal counts give the other direction: each
    // field found its property above, so no property may be left over without a field.
    QVERIFY(std::is_sorted(ids.begin(), ids.end()));
    QCOMPARE(ids.size(), e->properties.size());
}

template <class... T>
void checkLayouts(const objectstore::Model& model) {
    (checkLayout<T>(model), ...);
}

// The failure of opening `dir`, as code and text (code General and "" when it opened).
QCoro::Task<std::pair<objectstore::StoreError, QString>> openFailure(QString dir) {
    // dir is taken by value, so the coroutine owns it across the co_await. A store that does open
    // is closed again at once, and an exception of another type passes through to the caller.
    try {
        auto store = co_await openStore(dir);
        store->close();
        co_return std::pair{objectstore::StoreError::General, QString()};
    } catch (const objectstore::StoreException& e) {
        co_return std::pair{e.code(), QString::fromUtf8(e.what())};
    }
}

} // namespace

class TestStoreModel : public QObject {
    Q_OBJECT

private slots:
    // Pins the identifiers as literal values. The store files carry them too, and a store whose
    // uids differ is refused, so a change that makes this test fail concerns stores already
    // written.
    void identifiers() {
        const objectstore::Model model = getObjectBoxModel();
        QStringList names;
        std::size_t properties = 0;
        for (const auto& e : model.entities) {
            names << QString::fromStdString(e.name);
            properties += e.properties.size();
            // No entity or index in use may carry an id from the retired lists.
            QVERIFY(std::find(std::begin(objectboxmodel::retiredEntityIds), std::end(objectboxmodel::retiredEntityIds),
                              e.id.id) == std::end(objectboxmodel::retiredEntityIds));
            for (const auto& p : e.properties)
                QVERIFY(std::find(std::begin(objectboxmodel::retiredIndexIds), std::end(objectboxmodel::retiredIndexIds),
                                  p.index.id) == std::end(objectboxmodel::retiredIndexIds));
        }
        // The comparison includes the order, which the reopen test relies on when it pairs
        // entities by position.
        QCOMPARE(names, (QStringList{"CustomerEntity", "CategoryEntity", "UnitEntity", "ProductMultiUnitEntity",
                                     "SupplierEntity", "BranchEntity", "PurchaseEntity", "PurchaseItemEntity",
                                     "ProductEntity", "StockEntity", "AccountHeadEntity", "PaymentEntity",
                                     "ReceiptEntity", "SaleEntity", "SaleItemEntity", "SaleReturnEntity",
                                     "SaleReturnItemEntity", "PurchaseReturnEntity", "PurchaseReturnItemEntity",
                                     "EstimateEntity", "EstimateItemEntity"}));
        QCOMPARE(properties, std::size_t(293));
        // The last ids are no counts: 21 entities are listed above, yet the last entity id is 25.
        QCOMPARE(model.lastEntity, (objectstore::IdUid{25, 352114499085401736ULL}));
        QCOMPARE(model.lastIndex, (objectstore::IdUid{71, 89595592479762074ULL}));
        QCOMPARE(model.lastRelation, (objectstore::IdUid{3, 4251222451592220600ULL}));
        const objectstore::EntityDef* owner = nullptr;
        // The call gives the relation and, through the second argument, the entity that owns it;
        // both are checked before either is used.
        const objectstore::RelationDef* units = model.relation(3, &owner);
        QVERIFY(units && owner);
        QCOMPARE(QString::fromStdString(owner->name), QString("ProductEntity"));
        QCOMPARE(units->target, (objectstore::IdUid{7, 8082900569873061005ULL}));
        // Retired properties keep their slots empty and their ids unused.
        for (const auto& spec : objectboxmodel::entitySpecs())
            for (std::uint32_t retired : spec.retiredPropertyIds)
                QVERIFY(!model.entity(spec.id)->property(retired));
    }

    void layoutsMatchTheModel() {
        checkLayouts<CustomerEntity, CategoryEntity, UnitEntity, ProductMultiUnitEntity, SupplierEntity, BranchEntity,
                     PurchaseEntity, PurchaseItemEntity, ProductEntity, StockEntity, AccountHeadEntity, PaymentEntity,
                     ReceiptEntity, SaleEntity, SaleItemEntity, SaleReturnEntity, SaleReturnItemEntity,
                     PurchaseReturnEntity, PurchaseReturnItemEntity, EstimateEntity, EstimateItemEntity>(
            getObjectBoxModel());
    }

    void storeKeepsModelAndRecordsAcrossReopen() {
        const QString dir = _env.home() + "/model-store";
        std::int64_t id = 0;
        {
            auto store = QCoro::waitFor(openStore(dir));
            QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name), (QStringList{"data.mdb", "lock.mdb"}));
            UnitEntity unit{.uuid = "u-1", .code = "KG", .name = "Kilogram", .status = true};
            store->box<UnitEntity>().put(unit);
            // put writes the new id into the record it was given, which is how the test can find
            // the record after the reopen.
            id = unit.id;
            const objectstore::Model storedModel = store->storedModel();
            const objectstore::Model givenModel = getObjectBoxModel();
            // Checked before the loop, which indexes the stored entities up to 20 and would read
            // past the end of a shorter list.
            QVERIFY(storedModel.entities.size() == 21);
            for (std::size_t i = 0; i < 21; ++i) {
                const auto& kept = storedModel.entities[i];
                const auto& given = givenModel.entities[i];
                QCOMPARE(kept.id, given.id);
                QCOMPARE(kept.lastProperty, given.lastProperty);
                QCOMPARE(kept.properties.size(), given.properties.size());
            }
            // Closed before the same folder is opened again below.
            store->close();
        }
        auto again = QCoro::waitFor(openStore(dir));
        QCOMPARE(again->box<UnitEntity>().get(id)->name, QString("Kilogram"));
        UnitEntity second{.uuid = "u-2"};
        again->box<UnitEntity>().put(second);
        // Ids go on from those in the files: a store that began counting anew would hand out one
        // no greater than the first.
        QVERIFY(second.id > id);
    }

    void storeWithOtherIdentifiersIsRefused() {
        const QString dir = _env.home() + "/other-model";
        objectstore::Model other = getObjectBoxModel();
        // Only the uid changes, while id, name and type stay, so the refusal has to come from the
        // uid.
        other.entities[0].properties[1].id.uid += 1; // CustomerEntity.serverId under another uid
        objectstore::Store::open(std::filesystem::path(dir.toStdString()), other)->close();
        const auto [code, message] = QCoro::waitFor(openFailure(dir));
        QCOMPARE(code, objectstore::StoreError::ModelMismatch);
        QVERIFY2(message.contains("serverId"), qPrintable(message));
    }

private:
    // Made once with the test object and kept for all its tests, so files of one test are still
    // there for the next.
    testsupport::TestEnvironment _env;
};

QTEST_GUILESS_MAIN(TestStoreModel)
#include "tst_store_model.moc"
