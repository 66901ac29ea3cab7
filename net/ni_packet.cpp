/*
 * Reads the installation id and applies it to packet heads in both directions. The sender's
 * subtraction and the receiver's addition both wrap at 16 bits, so they cancel whatever the id's
 * third byte. The id is fetched anew on every call, so a changed setting affects the next packet.
 */
#include "net/ni_packet.h"

#include <cctype>
#include <string>

#include "platform/console.h"
#include "platform/settings.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

InstallationId GetInstallationId() {
  InstallationId r;
  const std::string text = Setting("net.installation_id", "");
  if (text.empty()) return r;
  uint8_t id[3];
  // The length is tested first, so the loop never indexes past the text.
  bool ok = text.size() == 6;
  for (int i = 0; ok && i < 3; ++i) {
    const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    ok = hi >= 0 && lo >= 0;
    // The first digit is the high half: "3A" gives 3 << 4 | 10 = 0x3A.
    if (ok) id[i] = uint8_t(hi << 4 | lo);
  }
  // Group 0,0 is what a blank id sends: an id of that group could not be
  // told from one.
  if (ok && id[0] != 0xFF && id[0] == 0 && id[1] == 0) ok = false;
  if (!ok) {
    ConsolePrintf("setting net.installation_id: \"%s\" is not six hexadecimal digits of a group other than 0000: "
                  "the id is taken as blank\n\r",
                  text.c_str());
    return r;
  }
  // Copied only once all three bytes have passed, so a rejected text never leaves a half-filled
  // id.
  for (int i = 0; i < 3; ++i) r.id[i] = id[i];
  return r;
}

int MkNiMhead(uint16_t command, uint16_t flags, ni_packet* packet, uint16_t length) {
  packet->command = command;
  packet->flags = flags;
  packet->length = length;
  const InstallationId own = GetInstallationId();
  if (own.blank()) {
    packet->group[0] = packet->group[1] = 0;
    return 0;
  }
  if (!NiUnshifted(command)) packet->command = uint16_t(command - own.id[2]);
  packet->group[0] = own.id[0];
  packet->group[1] = own.id[1];
  return 0;
}

int NiServedCommand(const ni_packet* packet) {
  const InstallationId own = GetInstallationId();
  const bool zero = packet->group[0] == 0 && packet->group[1] == 0;
  // Tested before the group, so these two commands get through whatever either side's id is.
  if (NiUnshifted(packet->command)) return packet->command;
  if (own.blank()) return zero ? packet->command : -1;
  if (packet->group[0] != own.id[0] || packet->group[1] != own.id[1]) return -1;
  // The cast drops the carry: 5 sent under a third byte of 0x10 travels as 0xFFF5, and adding 0x10
  // gives 0x10005, cut back to 5. The int result keeps -1 distinct from command 0xFFFF.
  return uint16_t(packet->command + own.id[2]);
}

int NiAcceptGroup(ni_packet* packet) {
  const int command = NiServedCommand(packet);
  if (command < 0) return -1;
  packet->command = uint16_t(command);
  return 0;
}
