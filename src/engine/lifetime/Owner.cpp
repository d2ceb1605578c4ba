/*
 * Tracks which owner is alive and which one is running, and takes owners apart in two steps.
 * Retire announces the end, cuts the references and stops the work; FreeRetired later deletes the
 * object, after the frames of its stopped tasks. References and scopes count on the Lifeline
 * rather than the owner, so they can still ask about one that is gone.
 */
#include "engine/lifetime/Owner.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <typeinfo>

#include "base/Log.h"
#include "engine/lifetime/Ref.h"
#include "engine/tasks/TaskState.h"

namespace Velmora {
namespace {

// A lifeline and not an owner, so that Current can notice when a callback has destroyed its own
// owner.
Lifeline* current = nullptr;

// Never destroyed: static holders retire their owners during exit.
std::vector<Owner*>& Retired() {
  static auto* retired = new std::vector<Owner*>;
  return *retired;
}

std::string ClassName(const Owner& owner) {
  const std::unique_ptr<char, decltype(&std::free)> full(
      abi::__cxa_demangle(typeid(owner).name(), nullptr, nullptr, nullptr), &std::free);
  const std::string_view name = full ? full.get() : "Owner";
  // The search starts at the first '<' so that colons inside template arguments do not count:
  // "Velmora::Pool<game::Item>" gives "Pool<game::Item>".
  const size_t scope = name.rfind(':', name.find('<'));
  return std::string(scope == std::string_view::npos ? name : name.substr(scope + 1));
}

}  // namespace

// The count starts at one, the owner's own hold, which the destructor releases.
Owner::Owner() : _lifeline(new Lifeline{this}) {}

Owner::~Owner() {
  _lifeline->owner = nullptr;
  if (!_retired) {
    // A member or local: its memory goes now, so the frames that point into it must too.
    StopWork();
    TaskState::DestroyStoppedFrames();
  }
  _lifeline->Release();
}

void Owner::StopWork() {
  // The list is taken away first, because stopping work may attach or detach some.
  for (const auto& work : std::exchange(_work, {})) work->Stop();
}

void Owner::StopRoutines() {
  for (const auto& work : AttachedWork()) {
    if (work->StopsOnDeactivation()) work->Stop();
  }
}

void Owner::Recycle() {
  // Raised first, so leases are already stale while the work stops. A plain Ref stays good.
  ++_lifeline->generation;
  StopWork();
}

Owner& Owner::Current() { return current && current->owner ? *current->owner : Run(); }

Owner& Owner::Run() {
  static auto* run = new Owner;
  return *run;
}

Owner& Owner::Process() {
  static auto* process = new Owner;
  return *process;
}

void Owner::NotifyDestroy() {
  // Marked before the call, so an OnDestroy that leads back here does not run twice.
  if (std::exchange(_notified, true)) return;
  InvokeFor(*this, [this] { OnDestroy(); });
}

void Owner::Retire(Owner* owner) {
  owner->NotifyDestroy();
  // OnDestroy may itself have retired this owner; a second entry in the list would delete it
  // twice.
  if (std::exchange(owner->_retired, true)) return;
  owner->_lifeline->owner = nullptr;
  owner->StopWork();
  Retired().push_back(owner);
}

void Owner::FreeRetired() {
  TaskState::DestroyStoppedFrames();
  // A destructor may retire more, whose frames again go first.
  while (!Retired().empty()) {
    // Takes the batch out first, as destructors may add to the list during the loop.
    for (Owner* owner : std::exchange(Retired(), {})) delete owner;
    TaskState::DestroyStoppedFrames();
  }
}

void Owner::Attach(std::shared_ptr<Work> work) { _work.push_back(std::move(work)); }

void Owner::Detach(const Work* work) {
  std::erase_if(_work, [work](const auto& attached) { return attached.get() == work; });
}

OwnerScope::OwnerScope(Lifeline* lifeline) : _previous(std::exchange(current, lifeline)) {
  // Holds the lifeline through the scope, even if the owner is deleted inside it.
  if (current) ++current->holders;
}

OwnerScope::~OwnerScope() {
  if (current) current->Release();
  current = _previous;
}

void LogCurrentException(const Owner* owner) {
  const std::string who = owner ? ClassName(*owner) : "Task";
  try {
    // Rethrows to learn the type, so this may only be called from within a catch block.
    throw;
  } catch (const std::exception& error) {
    Log::Error("[{}] Exception: {}", who, error.what());
  } catch (...) {
    Log::Error("[{}] Exception of an unknown type", who);
  }
}

void ThrowDeadReference(bool wasSet, const char* function) {
  const std::string_view signature = function;
  const size_t start = signature.rfind("T = ");
  // The signature ends like "[T = Node]"; the 5 takes off "T = " and the closing bracket, leaving
  // "Node".
  const std::string_view type = start == std::string_view::npos
                                    ? signature
                                    : signature.substr(start + 4, signature.size() - start - 5);
  throw DeadReference(wasSet ? fmt::format("a {} was used after its end", type)
                             : fmt::format("an empty reference to {} was used", type));
}

}  // namespace Velmora
