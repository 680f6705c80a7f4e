/*
 * Compiles typical calls on boxes, queries and links against small local types, so that an
 * interface change that breaks them fails the build.
 */
#include <objectstore/objectstore.h>
#include <QtTest>
using namespace objectstore;
// Doc and Line refer to each other, so one needs declaring ahead.
struct Line;
struct Doc { uint64_t id = 0; std::string uuid; ToOne<Doc> parent; ToMany<Line> lines; };
struct Line { uint64_t id = 0; ToOne<Doc> order; };
struct Order_ { static constexpr Property<Doc, std::string> uuid{2}; static constexpr Property<Doc, int64_t> n{3}; static constexpr Property<Doc, bool> b{4}; };
class TstApi : public QObject { Q_OBJECT
private slots:
  void compiles() {
    // Tested at run time: the calls below are compiled, but skipped unless NEVER is set, as their
    // store pointer is null.
    if (qEnvironmentVariableIsSet("NEVER")) {
      Store* s = nullptr; auto box = s->box<Doc>(); Doc o; box.put(o); box.get(1);
      box.query(Order_::uuid.equals("x") && (Order_::n.greater(3) || Order_::b.equals(false))).order(Order_::n, Order::Descending).build().find();
      o.lines.add(Line{}); o.parent.target(); auto lb = s->box<Line>(); lb.getAll();
    }
  }
};
QTEST_GUILESS_MAIN(TstApi)
#include "tst_api_compiles.moc"
