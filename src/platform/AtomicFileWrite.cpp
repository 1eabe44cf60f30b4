/*
 * Replaces a file in one step by filling a temporary file beside it and moving that into its
 * place; a device or pipe is written into directly. WriteFileAtomically calls the atomic_os
 * services in a fixed order and stops at the first failure, which At labels with its step. Before
 * some steps InjectedFault asks a process-wide test hook, guarded by a mutex, whether to fail
 * instead.
 */
#include "platform/AtomicFileWrite.h"

#include <mutex>
#include <utility>

#include "platform/AtomicFileWriteOs.h"

namespace veldra {

namespace {

std::mutex hookMutex;
std::function<std::optional<FileWriteFailure>(AtomicWriteStep)> faultHook;

atomic_os::Result InjectedFault(AtomicWriteStep step) {
  std::function<std::optional<FileWriteFailure>(AtomicWriteStep)> hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    // Copied under the lock and called after it is released, so a hook may itself set or clear the
    // hook without a deadlock.
    hook = faultHook;
  }
  if (!hook) return std::nullopt;
  if (auto failure = hook(step)) return atomic_os::Failure{*failure, "injected failure"};
  return std::nullopt;
}

AtomicWriteFailure At(AtomicWriteStep step, atomic_os::Failure f) {
  return AtomicWriteFailure{f.kind, step, std::move(f.detail)};
}

// A device or a pipe cannot be replaced and takes the bytes as they come:
// open, write, close. See docs/decisions.md, "Writes never replace a device".
std::optional<AtomicWriteFailure> WriteIntoDevice(const atomic_os::Target& target,
                                                  std::span<const std::uint8_t> bytes) {
  using Step = AtomicWriteStep;
  // The handle is -1 until the device is open, so fail may run before that.
  atomic_os::TempFile device;
  auto fail = [&device](Step step, const atomic_os::Failure& f) {
    atomic_os::DiscardTemp(device);  // closes; there is no file to remove
    AtomicWriteFailure failure = At(step, f);
    // Tells the caller that some bytes may already have gone out, which cannot be undone.
    failure.intoDevice = true;
    return failure;
  };
  if (auto f = InjectedFault(Step::kCreate)) return fail(Step::kCreate, *f);
  if (auto f = atomic_os::OpenDevice(target, device)) return fail(Step::kCreate, *f);
  if (auto f = InjectedFault(Step::kWrite)) {
    // Imitates a write that breaks off: of 9 bytes, 4 are written. The result is dropped because
    // the injected failure is the one to report.
    static_cast<void>(atomic_os::WriteDevice(device, bytes.data(), bytes.size() / 2));
    return fail(Step::kWrite, *f);
  }
  if (auto f = atomic_os::WriteDevice(device, bytes.data(), bytes.size()))
    return fail(Step::kWrite, *f);
  if (auto f = atomic_os::CloseTemp(device)) return fail(Step::kClose, *f);
  return std::nullopt;
}

}  // namespace

void SetAtomicWriteFaultForTesting(
    std::function<std::optional<FileWriteFailure>(AtomicWriteStep)> hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  faultHook = std::move(hook);
}

std::optional<AtomicWriteFailure> WriteFileAtomically(const std::string& path,
                                                      std::span<const std::uint8_t> bytes) {
  using Step = AtomicWriteStep;
  atomic_os::Target target;
  if (auto f = atomic_os::InspectTarget(path, target)) return At(Step::kInspect, *f);
  if (target.device) return WriteIntoDevice(target, bytes);

  atomic_os::TempFile temp;
  if (auto f = InjectedFault(Step::kCreate)) return At(Step::kCreate, *f);
  // Returns without cleaning up, as no temporary file exists yet.
  if (auto f = atomic_os::CreateTemp(target, temp)) return At(Step::kCreate, *f);

  // From here on the temporary file is removed on any failure.
  auto fail = [&temp](Step step, const atomic_os::Failure& f) {
    atomic_os::DiscardTemp(temp);
    return At(step, f);
  };
  if (auto f = InjectedFault(Step::kWrite)) {
    static_cast<void>(atomic_os::WriteTemp(temp, bytes.data(), bytes.size() / 2));
    return fail(Step::kWrite, *f);
  }
  if (auto f = atomic_os::WriteTemp(temp, bytes.data(), bytes.size()))
    return fail(Step::kWrite, *f);
  // Done before the replace, so the new file never stands at the path with other permissions.
  if (target.exists)
    if (auto f = atomic_os::CopyPermissions(target, temp)) return fail(Step::kPermissions, *f);
  if (auto f = InjectedFault(Step::kFlush)) return fail(Step::kFlush, *f);
  // Must come before the replace; otherwise a power loss could leave the path naming a file whose
  // bytes never reached the disk.
  if (auto f = atomic_os::FlushTemp(temp)) return fail(Step::kFlush, *f);
  if (auto f = atomic_os::CloseTemp(temp)) return fail(Step::kClose, *f);
  if (auto f = InjectedFault(Step::kReplace)) return fail(Step::kReplace, *f);
  if (auto f = atomic_os::ReplaceTarget(target, temp)) return fail(Step::kReplace, *f);
  // The new file is already in place, so trouble here is not reported as a failed write.
  atomic_os::FlushFolder(target);
  return std::nullopt;
}

}  // namespace veldra
