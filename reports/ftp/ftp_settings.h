// The FTP server fields of the system-mode option record (record file 15),
// read and written in place over the raw 300-byte record: the server
// address ("host/folder", 30 characters), the port (four packed-BCD digits),
// the user ID and the password (10 characters each). Texts end at their
// first zero byte and have no terminator when full.
#pragma once
#include <string>

inline constexpr int kFtpAddressLen = 30;
inline constexpr int kFtpIdLen = 10;
inline constexpr int kFtpPasswordLen = 10;

std::string FtpAddressField();
std::string FtpUserField();
std::string FtpPasswordField();
// The port's digits without leading zeros ("21"; "0" for 0000); "" when a
// nibble is not a digit.
std::string FtpPortDigits();

// Each writes its field whole: the text (cut to the field) and zero bytes
// after it. 0, or the record file's error.
int SetFtpAddressField(const std::string& text);
int SetFtpUserField(const std::string& text);
int SetFtpPasswordField(const std::string& text);
// 0 to 9999 as four BCD digits, right-aligned; -51 outside that range.
int SetFtpPort(long port);
