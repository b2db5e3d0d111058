// Placeholder implementation: logging stays switched off. Replaced by the full logger.
#include "basictools/log/CLog.h"

CLog::CLog() = default;
CLog::~CLog() = default;

bool CLog::IsEnabled(std::string_view, int) { return false; }
void CLog::Write(std::string_view, int, const std::ostringstream&) {}
std::string CLog::FormatLine(std::string_view, int, const std::ostringstream& m) const { return m.str(); }
std::string CLog::FormatCsvLine(std::string_view, int, const std::ostringstream& m) const { return m.str(); }
void CLog::InitLog(const std::string&, const std::string&, bool) {}
void CLog::SetCategoryLevel(const std::string&, int) {}
int CLog::LevelFromName(const std::string&) { return kError; }
const char* CLog::LevelName(int) { return "error"; }
LogConfig ParseLogConf(const std::string&) { return {}; }
