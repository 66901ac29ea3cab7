/*
 * Checks the two settings that gate a PC: which peers may connect and whether a program download
 * is allowed. Each case writes a setting and asks right after, so a new value has to count from
 * the next call on. Settings outlive a test, so each test ends by putting back a value that allows
 * access.
 */
#include "net/pc_access.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/settings.h"

namespace {

// Text that does not parse fails the test but still returns 0.0.0.0.
in_addr Address(const char* text) {
  in_addr a{};
  EXPECT_EQ(::inet_pton(AF_INET, text, &a), 1) << text;
  return a;
}

TEST(PcAccess, AllowedPeersList) {
  struct Case {
    const char* list;
    bool takes_5, takes_7;
  };
  const Case cases[] = {
      {"", true, true},     // no list: any PC
      {" , ", true, true},  // no entry in it either
      {"127.0.0.5", true, false},
      {"127.0.0.6,127.0.0.5", true, false},     // commas
      {" 127.0.0.6  127.0.0.7 ", false, true},  // spaces
      {"127.0.0.5, 127.0.0.x", false, false},   // an entry that is no address lets nobody in
      {"127.0.0.0/24", false, false},           // nor does a network
  };
  for (const Case& c : cases) {
    SetSetting("pc.allowed_peers", c.list);
    EXPECT_EQ(PcPeerAllowed(Address("127.0.0.5")), c.takes_5) << '"' << c.list << '"';
    EXPECT_EQ(PcPeerAllowed(Address("127.0.0.7")), c.takes_7) << '"' << c.list << '"';
  }
  SetSetting("pc.allowed_peers", "");
}

TEST(PcAccess, ProgramDownloadSetting) {
  // An unset value allows the download; of the set values tried, just "1" does.
  const std::pair<const char*, bool> cases[] = {{"", true}, {"1", true}, {"0", false}, {"yes", false}, {"2", false}};
  for (const auto& [value, allowed] : cases) {
    SetSetting("pc.program_download", value);
    EXPECT_EQ(PcProgramDownloadAllowed(), allowed) << '"' << value << '"';
  }
  SetSetting("pc.program_download", "1");
}

}  // namespace
