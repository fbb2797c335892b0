/*
 * Moves parameter values between a caller's ParameterBlock and controller flash, and refuses a
 * block that does not fit the machine. A load fills the caller's buffer first and judges it
 * afterwards, so the buffer can change even when the load fails. A save runs no check of its own.
 */
#include "params/parameter_store.h"

#include "link/contract.h"

namespace tolmek::params {

// Both flash calls pass the contract's length with block.data(), so a smaller block would be read
// or written past its end.
static_assert(kBlockFloats == static_cast<int>(contract::kParameterBlockFloats));

link::Status CheckParameterBlock(const ParameterBlock& block, std::uint32_t count, int axisCount) {
  if (block.header(Header::blockMagic) != PARAM_BLOCK_MAGIC) return ERR_PARAMETER_BLOCK;
  if (block.header(Header::blockAxisCount) != static_cast<float>(axisCount)) return ERR_PARAMETER_BLOCK;
  const float version = block.header(Header::layoutVersion);
  if (!IsKnownLayoutVersion(version)) return ERR_PARAMETER_BLOCK;
  // The cast follows the known-version check, so no unknown version reaches MinimumStoredLength().
  const int needed = MinimumStoredLength(static_cast<int>(version), axisCount);
  if (count < static_cast<std::uint32_t>(needed)) return ERR_PARAMETER_BLOCK;
  return link::kOk;
}

link::Status LoadParameterBlock(link::ControllerLink& link, int axisCount, ParameterBlock& block,
                                std::optional<std::string>* controllerText) {
  if (controllerText != nullptr) controllerText->reset();

  std::uint32_t count = 0;
  const link::Status read =
      link.FlashReadFloats(contract::kBlockParameters, contract::kParameterBlockFloats, block.data(), &count);
  if (read != link::kOk) return read;

  const link::Status check = CheckParameterBlock(block, count, axisCount);
  if (check != link::kOk) return check;

  char reply[contract::kControllerTextBufferSize] = {};
  if (link.Execute(contract::kQueryControllerText, reply, sizeof reply, contract::kTextTimeoutMs) == link::kOk) {
    // Ends the text inside the buffer even when the reply fills it, as emplace() reads up to the
    // first zero byte.
    reply[sizeof reply - 1] = '\0';
    if (controllerText != nullptr) controllerText->emplace(reply);
  }
  return link::kOk;
}

link::Status SaveParameterBlock(link::ControllerLink& link, const ParameterBlock& block) {
  const link::Status write =
      link.FlashWriteFloats(contract::kBlockParameters, contract::kParameterBlockFloats, block.data());
  if (write != link::kOk) return write;
  return link.PostCommand(contract::kCmdParametersSaved);
}

}  // namespace tolmek::params
