/*
 * Defines the out-of-line members of the object store's model, builders, record views, contexts
 * and store so that callers link. Nearly every body hands over to one file-local helper that
 * throws StoreException, so a call fails at once with no result and no change of state. Because
 * that helper is [[noreturn]], functions with a return type need no return statement. The
 * exceptions are isValidUtf8, which returns a fixed value, and the defaulted destructors.
 */
#include "objectstore/objectstore.h"
namespace objectstore {
namespace { [[noreturn]] void todo() { throw StoreException("not implemented yet"); } }
const PropertyDef* EntityDef::property(uint32_t) const { todo(); }
const PropertyDef* EntityDef::property(std::string_view) const { todo(); }
const EntityDef* Model::entity(uint32_t) const { todo(); }
const EntityDef* Model::entity(std::string_view) const { todo(); }
const RelationDef* Model::relation(uint32_t, const EntityDef**) const { todo(); }
void Model::validate() const { todo(); }
EntityBuilder& EntityBuilder::property(std::string, PropertyType, IdUid, uint32_t) { todo(); }
EntityBuilder& EntityBuilder::index(IdUid) { todo(); }
EntityBuilder& EntityBuilder::linksTo(std::string, IdUid) { todo(); }
EntityBuilder& EntityBuilder::lastProperty(IdUid) { todo(); }
EntityBuilder& EntityBuilder::flags(uint32_t) { todo(); }
EntityBuilder& EntityBuilder::relation(std::string, IdUid, IdUid) { todo(); }
EntityBuilder ModelBuilder::entity(std::string, IdUid) { todo(); }
ModelBuilder& ModelBuilder::lastEntity(IdUid) { todo(); }
ModelBuilder& ModelBuilder::lastIndex(IdUid) { todo(); }
ModelBuilder& ModelBuilder::lastRelation(IdUid) { todo(); }
Model ModelBuilder::build() const { todo(); }
// Answers false for every input, even empty or plain ASCII text such as "abc". Being noexcept, it
// can't use the throwing helper: an exception leaving it would end the process through
// std::terminate.
bool isValidUtf8(std::string_view) noexcept { return false; }
// The members are initialised before the body throws, so construction never completes and the
// RecordView destructor doesn't run.
RecordView::RecordView(const uint8_t* d, size_t s) : _data(d), _size(s), _verifier(d, s) { todo(); }
std::optional<int64_t> RecordView::optionalLong(uint32_t) const { todo(); }
std::optional<double> RecordView::optionalDouble(uint32_t) const { todo(); }
std::optional<bool> RecordView::optionalBool(uint32_t) const { todo(); }
std::optional<std::string> RecordView::optionalText(uint32_t) const { todo(); }
std::optional<std::string_view> RecordView::textView(uint32_t) const { todo(); }
flatbuffers::voffset_t RecordView::fieldPos(uint32_t) const { todo(); }
Store& StoreRef::get() const { todo(); }
// Throws just as get() does, so callers don't receive a null pointer here.
Store* StoreRef::tryGet() const { todo(); }
namespace detail {
class StoreCore {};
flatbuffers::FlatBufferBuilder& WriteContext::builder() { todo(); }
uint64_t WriteContext::reserveId(uint32_t) { todo(); }
void WriteContext::putRecord(uint32_t, uint64_t, bool, Bytes) { todo(); }
void WriteContext::link(uint32_t, uint64_t, uint64_t) { todo(); }
void WriteContext::unlink(uint32_t, uint64_t, uint64_t) { todo(); }
// s.core() throws while the members are being initialised, so the constructor body isn't reached.
// The exception still reaches the caller as a StoreException.
ReadContext::ReadContext(Store& s) : _store(s), _core(s.core()) { todo(); }
ReadContext::~ReadContext() = default;
std::optional<Bytes> ReadContext::record(uint32_t, uint64_t) { todo(); }
void ReadContext::forEach(uint32_t, const std::function<bool(uint64_t, Bytes)>&) { todo(); }
uint64_t ReadContext::count(uint32_t) { todo(); }
std::vector<uint64_t> ReadContext::relationTargets(uint32_t, uint64_t) { todo(); }
std::vector<uint64_t> ReadContext::backlinkSources(uint32_t, uint32_t, uint64_t) { todo(); }
std::vector<std::pair<uint64_t, Bytes>> ReadContext::query(const QuerySpec&, size_t) { todo(); }
uint64_t ReadContext::queryCount(const QuerySpec&) { todo(); }
bool removeRecord(WriteContext&, uint32_t, uint64_t) { todo(); }
uint64_t removeAllRecords(WriteContext&, uint32_t) { todo(); }
void checkQuery(const Store&, const QuerySpec&) { todo(); }
}
std::unique_ptr<Store> Store::open(const std::filesystem::path&, Model, StoreOptions) { todo(); }
Store::~Store() = default;
void Store::close() { todo(); }
// Throws instead of returning false, so even a state check needs exception handling.
bool Store::isOpen() const { todo(); }
void Store::write(const std::function<void(detail::WriteContext&)>&) { todo(); }
Model Store::storedModel() const { todo(); }
detail::StoreCore& Store::core() { todo(); }
}
