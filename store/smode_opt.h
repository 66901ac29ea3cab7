// The system-mode option record (record file 15, one record of 300 bytes)
// as a whole: the system option dialog reads it into a working copy and
// writes it back whole. Single fields are read in place through the places
// of store/options.h (namespace smode); the layout below and those places
// are checked against each other at compile time.
//
// BCD fields are packed BCD, most significant digit first; a register field
// is 00 (none) or 01..32; a password is 0000 (none) or four digits; 16-bit
// numbers are little-endian; text is NUL-padded without a terminator when
// full; an IPv4 address is four bytes, first octet first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "store/options.h"

#pragma pack(push, 1)
struct smode_opt {
  // Bits 1-2 decimal position; 0x08 send PLU descriptor when polled; 0x20
  // display printer error when polling; 0x80 graphic table management.
  uint8_t ubOption0;
  uint8_t aubStoreNo[3];           // BCD6
  uint8_t ubIrcFromReg;            // BCD2 register
  uint8_t ubIrcToReg;              // BCD2 register
  uint8_t ubIrcRetries;            // BCD2
  uint8_t ubTimeInOutReg;          // BCD2 register
  uint8_t aubCheckReg[4];          // BCD2 register each, CHECK#1..#4
  uint8_t aubBackupCheckReg[4];    // BCD2 register each, CHECK#1..#4
  uint8_t aubZPasswd[5][2];        // BCD4, Z1..Z5 report passwords
  uint8_t aubXPasswd[2];           // BCD4, X report password
  uint8_t aubSysClerkPasswd[2];    // BCD4, system clerk password
  uint8_t ubKpOrderReg;            // BCD2 register
  uint8_t ubClerkIntReg;           // BCD2 register
  uint8_t aubPcPort[2];            // BCD4, 0000: the standard port
  uint8_t ubReserved34;
  // Bits 0-2 default floor; 0x08 PC link over Ethernet; 0x40 front power.
  uint8_t ubOption35;
  uint8_t aubReserved36[4];        // two BCD4 fields nothing reads
  uint8_t aubMgrPasswd[2];         // BCD4, manager password
  uint8_t ubDeliveryTrack;         // BCD2, 0..4
  uint8_t aubReserved43[4];
  char acStoreName[12];
  // Bit 0 Dallas key; bits 2-4 drawer open count; bits 5-7 sales area.
  uint8_t ubOption59;
  uint16_t uwDrawerOpenTime;       // ms
  uint16_t uwDrawerOpenDelay;      // ms
  char acFtpServer[30];
  uint8_t aubFtpPort[2];           // BCD4
  char acFtpUser[10];
  char acFtpPasswd[10];
  // 0x02 network setting; 0x04 DHCP.
  uint8_t ubNetFlags;
  uint8_t aubIpAddress[4];
  uint8_t aubSubnetMask[4];
  uint8_t aubGateway[4];
  uint8_t aubDnsServer1[4];
  uint8_t aubDnsServer2[4];
  uint8_t aubReserved137[163];
};
#pragma pack(pop)

static_assert(sizeof(smode_opt) == 300);
static_assert(offsetof(smode_opt, aubStoreNo) == 1 && offsetof(smode_opt, ubIrcFromReg) == 4 &&
              offsetof(smode_opt, ubIrcToReg) == 5 && offsetof(smode_opt, ubIrcRetries) == 6 &&
              offsetof(smode_opt, ubTimeInOutReg) == 7 && offsetof(smode_opt, aubCheckReg) == 8 &&
              offsetof(smode_opt, aubBackupCheckReg) == 12 && offsetof(smode_opt, aubZPasswd) == 16 &&
              offsetof(smode_opt, aubXPasswd) == 26 && offsetof(smode_opt, aubSysClerkPasswd) == 28 &&
              offsetof(smode_opt, ubKpOrderReg) == 30 && offsetof(smode_opt, ubClerkIntReg) == 31 &&
              offsetof(smode_opt, aubPcPort) == 32 && offsetof(smode_opt, ubReserved34) == 34 &&
              offsetof(smode_opt, ubOption35) == 35 && offsetof(smode_opt, aubReserved36) == 36 &&
              offsetof(smode_opt, aubMgrPasswd) == 40 && offsetof(smode_opt, ubDeliveryTrack) == 42 &&
              offsetof(smode_opt, aubReserved43) == 43 && offsetof(smode_opt, acStoreName) == 47 &&
              offsetof(smode_opt, ubOption59) == 59 && offsetof(smode_opt, uwDrawerOpenTime) == 60 &&
              offsetof(smode_opt, uwDrawerOpenDelay) == 62 && offsetof(smode_opt, acFtpServer) == 64 &&
              offsetof(smode_opt, aubFtpPort) == 94 && offsetof(smode_opt, acFtpUser) == 96 &&
              offsetof(smode_opt, acFtpPasswd) == 106 && offsetof(smode_opt, ubNetFlags) == 116 &&
              offsetof(smode_opt, aubIpAddress) == 117 && offsetof(smode_opt, aubSubnetMask) == 121 &&
              offsetof(smode_opt, aubGateway) == 125 && offsetof(smode_opt, aubDnsServer1) == 129 &&
              offsetof(smode_opt, aubDnsServer2) == 133 && offsetof(smode_opt, aubReserved137) == 137);

// The named places of store/options.h lie on the same bytes.
static_assert(opt_place::RecordSize(15) == sizeof(smode_opt));
static_assert(smode::kStoreNo.byte == offsetof(smode_opt, aubStoreNo) &&
              smode::kIrcFromRegister.byte == offsetof(smode_opt, ubIrcFromReg) &&
              smode::kIrcToRegister.byte == offsetof(smode_opt, ubIrcToReg) &&
              smode::kIrcRetries.byte == offsetof(smode_opt, ubIrcRetries) &&
              smode::kTimeInOutRegister.byte == offsetof(smode_opt, ubTimeInOutReg) &&
              smode::kCheckRegister[0].byte == offsetof(smode_opt, aubCheckReg) &&
              smode::kBackupCheckRegister[0].byte == offsetof(smode_opt, aubBackupCheckReg) &&
              smode::kZPassword[0].byte == offsetof(smode_opt, aubZPasswd) &&
              smode::kXPassword.byte == offsetof(smode_opt, aubXPasswd) &&
              smode::kSystemClerkPassword.byte == offsetof(smode_opt, aubSysClerkPasswd) &&
              smode::kKpGlobalOrderRegister.byte == offsetof(smode_opt, ubKpOrderReg) &&
              smode::kClerkInterruptRegister.byte == offsetof(smode_opt, ubClerkIntReg) &&
              smode::kPcPort.byte == offsetof(smode_opt, aubPcPort) &&
              smode::kDefaultFloor.byte == offsetof(smode_opt, ubOption35) &&
              smode::kPcEthernet.byte == offsetof(smode_opt, ubOption35) &&
              smode::kManagerPassword.byte == offsetof(smode_opt, aubMgrPasswd) &&
              smode::kStoreName.byte == offsetof(smode_opt, acStoreName) &&
              smode::kStoreName.size == sizeof(smode_opt::acStoreName) &&
              smode::kDrawerOpenCount.byte == offsetof(smode_opt, ubOption59) &&
              smode::kDrawerOpenTime.byte == offsetof(smode_opt, uwDrawerOpenTime) &&
              smode::kDrawerOpenDelay.byte == offsetof(smode_opt, uwDrawerOpenDelay) &&
              smode::kFtpServer.byte == offsetof(smode_opt, acFtpServer) &&
              smode::kFtpPort.byte == offsetof(smode_opt, aubFtpPort) &&
              smode::kFtpUser.byte == offsetof(smode_opt, acFtpUser) &&
              smode::kFtpPassword.byte == offsetof(smode_opt, acFtpPasswd) &&
              smode::kNetworkSetting.byte == offsetof(smode_opt, ubNetFlags) &&
              smode::kIpAddress.byte == offsetof(smode_opt, aubIpAddress) &&
              smode::kSubnetMask.byte == offsetof(smode_opt, aubSubnetMask) &&
              smode::kGateway.byte == offsetof(smode_opt, aubGateway) &&
              smode::kDnsServer1.byte == offsetof(smode_opt, aubDnsServer1) &&
              smode::kDnsServer2.byte == offsetof(smode_opt, aubDnsServer2));

// Bits of the option bytes.
inline constexpr uint8_t kSmodeSendPluDesc = 0x08;     // ubOption0
inline constexpr uint8_t kSmodeDispPrnErr = 0x20;      // ubOption0
inline constexpr uint8_t kSmodeGraphicTable = 0x80;    // ubOption0
inline constexpr uint8_t kSmodePcEthernet = 0x08;      // ubOption35
inline constexpr uint8_t kSmodeFrontPower = 0x40;      // ubOption35
inline constexpr uint8_t kSmodeDallasKey = 0x01;       // ubOption59
inline constexpr uint8_t kSmodeNetSetting = 0x02;      // ubNetFlags
inline constexpr uint8_t kSmodeDhcp = 0x04;            // ubNetFlags

// A store name the terminal takes (it names the store's folder of the
// backups): at most 12 characters, each a letter, a digit, a blank, "-" or
// "_"; empty (the store number names the folder) is valid too. No path
// separator and no "." can pass, so the name never leaves its folder.
bool SmodeStoreNameValid(const char* name);
