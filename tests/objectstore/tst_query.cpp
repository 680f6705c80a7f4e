// Queries: text, integer and boolean conditions, and/or, ordering, find/first/count, and the
// index answering equality exactly as a scan does after updates and removals.
#include "test_model.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace objectstore;
using namespace testmodel;

namespace {

// Runs queries against a small fixed set of shops and compares names, counts and first matches
// with expected lists. The table of cases drives one test slot, which builds each condition afresh
// and checks that find, count and findFirst agree. The shops are stored once before the tests and
// only read after that, while the index test, which changes and removes records, works on a store
// of its own.
struct Case {
    const char* name;
    std::function<Condition<Shop>()> condition;
    std::vector<std::string> expected;   // names, in id order
};

// The table is built on the first call and then kept, so test rows can carry a plain index into it
// and the references and name pointers handed out stay valid.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"uuid equals (index)", [] { return Shop_::uuid.equals("u3"); }, {"banana"}},
        {"uuid equals, case ignored", [] { return Shop_::uuid.equals("U3", false); }, {"banana"}},
        {"uuid equals, case respected", [] { return Shop_::uuid.equals("U3"); }, {}},
        {"contains, case respected", [] { return Shop_::name.contains("an"); }, {"Anand Stores", "banana"}},
        {"contains, case ignored", [] { return Shop_::name.contains("AN", false); }, {"Anand Stores", "banana"}},
        {"contains umlaut, case ignored", [] { return Shop_::name.contains("ä", false); }, {"ÄRGER", "ärger"}},
        {"contains Cyrillic, case ignored", [] { return Shop_::name.contains("гАНГА", false); }, {"Ганга"}},
        {"contains Kannada", [] { return Shop_::name.contains("ಂಗ"); }, {"ಅಂಗಡಿ"}},
        {"code equals (index)", [] { return Shop_::code.equals(5); }, {"ÄRGER", "Ганга"}},
        {"code equals 0", [] { return Shop_::code.equals(0); }, {"ಅಂಗಡಿ"}},
        {"code greater", [] { return Shop_::code.greater(4); }, {"ÄRGER", "ärger", "Ганга"}},
        {"code less", [] { return Shop_::code.less(2); }, {"Anand Stores", "ಅಂಗಡಿ"}},
        {"bool and int", [] { return Shop_::active.equals(true) && Shop_::code.greater(2); }, {"ÄRGER"}},
        {"or inside and", [] { return (Shop_::code.equals(1) || Shop_::code.equals(3)) && Shop_::active.equals(false); }, {"banana"}},
        {"index inside and", [] { return Shop_::code.equals(5) && Shop_::active.equals(false); }, {"Ганга"}},
        {"optional text is set", [] { return Shop_::note.isSet(); }, {"banana"}},
        {"id is set", [] { return Shop_::id.isSet(); }, {"Anand Stores", "banana", "ÄRGER", "ärger", "Ганга", "ಅಂಗಡಿ"}},
    };
    return all;
}

// Unlike a set comparison, this keeps the order of the result, so the expected lists also check
// sorting.
std::vector<std::string> names(const std::vector<Shop>& shops)
{
    std::vector<std::string> out;
    for (const auto& s : shops) out.push_back(s.name);
    return out;
}

} // namespace

class TstQuery : public QObject {
    Q_OBJECT

    QTemporaryDir _tmp;
    // Declared after the folder, so it is destroyed first: the store closes its files before the
    // temporary folder is deleted.
    std::unique_ptr<Store> _store;

private slots:
    void initTestCase()
    {
        _store = Store::open(_tmp.path().toStdString(), model());
        std::vector<Shop> shops{shop("u1", "Anand Stores", 1), shop("u3", "banana", 3), shop("u5", "ÄRGER", 5),
                                shop("u6", "ärger", 6), shop("u7", "Ганга", 5), shop("u8", "ಅಂಗಡಿ", 0)};
        shops[1].note = "n";
        shops[2].active = shops[0].active = true;
        // The ratings become 0, 1, 2, 0, 1, 2 in id order, which gives pairs of equal values for
        // the two-key ordering test.
        for (size_t i = 0; i < shops.size(); ++i) shops[i].rating = double(i % 3);
        _store->box<Shop>().putMany(shops);
    }

    void conditions_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < cases().size(); ++i) QTest::newRow(cases()[i].name) << int(i);
    }

    void conditions()
    {
        QFETCH(int, index);
        const Case& c = cases()[size_t(index)];
        const auto query = _store->box<Shop>().query(c.condition()).build();
        QCOMPARE(names(query.find()), c.expected);
        QCOMPARE(query.count(), uint64_t(c.expected.size()));
        const auto first = query.findFirst();
        // Guards the comparison below: cases with an empty expected list have no front element to
        // look at.
        QCOMPARE(first.has_value(), !c.expected.empty());
        if (first) QCOMPARE(first->name, c.expected.front());
    }

    void ordering()
    {
        auto box = _store->box<Shop>();
        // The codes run 6, 5, 5, 3, 1, 0.
        QCOMPARE(names(box.query().order(Shop_::code, Order::Descending).build().find()),
                 (std::vector<std::string>{"ärger", "ÄRGER", "Ганга", "banana", "Anand Stores", "ಅಂಗಡಿ"}));   // ties keep id order
        // The shop with code 0 drops out. Rating 0 holds ärger and Anand Stores, rating 1 Ганга
        // and banana, rating 2 ÄRGER; within each rating the names go downwards.
        QCOMPARE(names(box.query(Shop_::code.greater(0)).order(Shop_::rating).order(Shop_::name, Order::Descending).build().find()),
                 (std::vector<std::string>{"ärger", "Anand Stores", "Ганга", "banana", "ÄRGER"}));
        // The inactive shops have codes 3, 6, 5 and 0. findFirst must honour the order and give
        // the one with 6, not banana, which has the lowest id.
        QCOMPARE(box.query(Shop_::active.equals(false)).order(Shop_::code, Order::Descending).build().findFirst()->name,
                 std::string("ärger"));
        QCOMPARE(box.query().build().count(), uint64_t(6));
    }

    void conditionMustFitItsProperty()
    {
        // Property 4 is the integer code, declared here as text. The compiler accepts such a
        // declaration, so the mismatch can only be found against the model at run time, as can the
        // unknown id 42.
        static constexpr Property<Shop, std::string> codeAsText{4};
        static constexpr Property<Shop, int64_t> missing{42};
        auto box = _store->box<Shop>();
        for (auto build : std::vector<std::function<void()>>{
                 [&] { box.query(codeAsText.equals("5")).build(); },
                 [&] { box.query(missing.equals(1)).build(); },
                 [&] { box.query().order(missing).build(); }}) {
            try {
                build();
                QFAIL("query built");
            } catch (const StoreException& e) {
                QCOMPARE(e.code(), StoreError::InvalidQuery);
            }
        }
    }

    void indexAnswersLikeAScan()
    {
        QTemporaryDir tmp;
        auto store = Store::open(tmp.path().toStdString(), model());
        auto box = store->box<Shop>();
        std::vector<Shop> shops;
        for (int i = 0; i < 200; ++i) shops.push_back(shop("k" + std::to_string(i), "n", i % 7));
        box.putMany(shops);
        // Multiples of 3 get a new uuid and code 100 when even, 101 when odd. The removals below
        // take 1, 11, 21 and so on, so some records, such as 21, are first changed and then
        // removed.
        for (int i = 0; i < 200; i += 3) {   // change values, remove some
            shops[size_t(i)].uuid = "changed" + std::to_string(i);
            shops[size_t(i)].code = 100 + i % 2;
            box.put(shops[size_t(i)]);
        }
        for (int i = 1; i < 200; i += 10) box.remove(shops[size_t(i)].id);

        for (int i = 0; i < 200; ++i) {
            // At most one of the two names is stored for a given i. For 3, the old k3 must no
            // longer be found and changed3 must be.
            for (const std::string u : {"k" + std::to_string(i), "changed" + std::to_string(i)}) {
                const auto viaIndex = box.query(Shop_::uuid.equals(u)).build().findIds();
                // A condition or-ed with itself selects the same records as the condition alone,
                // so this form serves as the reference.
                const auto viaScan = box.query(Shop_::uuid.equals(u) || Shop_::uuid.equals(u)).build().findIds();
                QCOMPARE(viaIndex, viaScan);
            }
        }
        for (int64_t code : {1, 3, 6, 100, 101}) {
            const auto viaIndex = box.query(Shop_::code.equals(code)).build().findIds();
            const auto viaScan = box.query(Shop_::code.equals(code) || Shop_::code.equals(code)).build().findIds();
            QCOMPARE(viaIndex, viaScan);
            // Two empty results would also compare equal; this makes sure the comparison covered
            // real records.
            QVERIFY(!viaIndex.empty());
        }
    }
};

QTEST_GUILESS_MAIN(TstQuery)
#include "tst_query.moc"
