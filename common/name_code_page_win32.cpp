#include "name_code_page.h"

#include <windows.h>

namespace common {

namespace {

// Set once at the start of main, before any other thread runs.
unsigned nameCodePage = CP_ACP;

// True when `codePage` is UTF-8: CP_UTF8 itself, or the ANSI code page of
// a Windows set to use UTF-8 for every program.
bool IsUtf8(unsigned codePage) {
  return codePage == CP_UTF8 || (codePage == CP_ACP && GetACP() == CP_UTF8);
}

}  // namespace

unsigned NameCodePage() { return nameCodePage; }

void SetNameCodePage(unsigned codePage) { nameCodePage = codePage; }

bool WideText(std::string_view bytes, unsigned codePage, std::wstring* wide) {
  wide->clear();
  if (bytes.empty()) return true;
  const DWORD flags = IsUtf8(codePage) ? MB_ERR_INVALID_CHARS : 0;
  const int size = static_cast<int>(bytes.size());
  const int count =
      MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  if (count <= 0) return false;
  wide->resize(static_cast<std::size_t>(count));
  return MultiByteToWideChar(codePage, flags, bytes.data(), size,
                             wide->data(), count) == count;
}

std::string CodePageBytes(std::wstring_view wide, unsigned codePage,
                          bool* lossy) {
  if (lossy != nullptr) *lossy = false;
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const bool utf8 = IsUtf8(codePage);
  // UTF-8 takes no default character; an unpaired surrogate is found by
  // converting strictly first.
  if (utf8 && lossy != nullptr &&
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size,
                          nullptr, 0, nullptr, nullptr) <= 0) {
    *lossy = true;
  }
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = utf8 || lossy == nullptr ? nullptr : &usedDefault;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int count = WideCharToMultiByte(codePage, flags, wide.data(), size,
                                        nullptr, 0, nullptr, usedDefaultOut);
  if (count <= 0) {
    if (lossy != nullptr) *lossy = true;
    return std::string();
  }
  std::string bytes(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), count,
                      nullptr, usedDefaultOut);
  if (usedDefault && lossy != nullptr) *lossy = true;
  return bytes;
}

bool WideName(std::string_view name, std::wstring* wide) {
  return WideText(name, nameCodePage, wide);
}

std::string NarrowName(std::wstring_view wide, bool* lossy) {
  return CodePageBytes(wide, nameCodePage, lossy);
}

}  // namespace common
