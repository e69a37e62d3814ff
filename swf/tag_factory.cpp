/*
 * Maps tag ids to creator functions in one process-wide table of 1024 entries.
 * RegisterAllTagClasses fills it once, on the first lookup or creation. RegisterTagClass itself
 * does not trigger that, so a class registered before the first lookup can be overwritten by the
 * group registration. TTagClassScope reads the old entry through GetTagClass, which runs
 * registration first. Ids of 1024 or more are ignored when registering.
 */
#include "swf/tag_factory.h"

#include <array>
#include <mutex>

#include "swf/tag_classes.h"

namespace lumivox {
namespace {

// Tag ids are 10 bits wide.
std::array<TTagCreator, 1024>& Creators() {
  static std::array<TTagCreator, 1024> Table{};
  return Table;
}

void EnsureRegistered() {
  static std::once_flag Once;
  std::call_once(Once, [] { RegisterAllTagClasses(); });
}

}  // namespace

void RegisterTagClass(uint16_t TagID, TTagCreator Creator) {
  if (TagID < Creators().size()) Creators()[TagID] = Creator;
}

bool HasTagClass(uint16_t TagID) {
  EnsureRegistered();
  return TagID < Creators().size() && Creators()[TagID] != nullptr;
}

TTagCreator GetTagClass(uint16_t TagID) {
  EnsureRegistered();
  return TagID < Creators().size() ? Creators()[TagID] : nullptr;
}

TTagClassScope::TTagClassScope(uint16_t TagID, TTagCreator Creator) : ID(TagID), Previous(GetTagClass(TagID)) {
  RegisterTagClass(TagID, Creator);
}

TTagClassScope::~TTagClassScope() { RegisterTagClass(ID, Previous); }

TSWFObjectPtr CreateTagObject(uint16_t TagID) {
  EnsureRegistered();
  // Ids with no creator become a raw byte-code tag that keeps the id, so unknown tags can still be
  // written back.
  if (TagID < Creators().size() && Creators()[TagID]) return Creators()[TagID]();
  auto Raw = std::make_unique<TSWFByteCodeTag>();
  Raw->OriginalTagID = TagID;
  Raw->ByteCodeLabel = UnknownTagLabel;
  return Raw;
}

}  // namespace lumivox
