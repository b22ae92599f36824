#pragma once

// Captures what the program logs while it lives: a log file of its own in a temporary folder, at
// the most verbose level; Text closes it and returns everything written.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bsx/Logging.h"

class LogCapture {
public:
    explicit LogCapture(const std::string& name = "capture")
        : m_folder(std::filesystem::temp_directory_path() / (name + "_log_" + std::to_string(::getpid())))
        , m_level(logging::GetMinLogLevel())
    {
        std::filesystem::remove_all(m_folder);
        logging::SetMinLogLevel(logging::LOG_VERBOSE);
        m_open = logging::InitLogFile(m_folder.wstring(), std::filesystem::path(name).wstring());
    }
    ~LogCapture() { (void)Text(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Closes the log and returns everything written to it.
    std::string Text()
    {
        if (!m_open)
            return m_text;
        logging::FlushLog();
        const std::wstring path = logging::GetLogFilePath();
        logging::CloseLogFile();
        logging::SetMinLogLevel(m_level);
        std::stringstream text;
        text << std::ifstream{std::filesystem::path(path)}.rdbuf();
        m_text = text.str();
        std::filesystem::remove_all(m_folder);
        m_open = false;
        return m_text;
    }
    [[nodiscard]] bool IsOpen() const { return m_open; }

    // How often part stands in text (a line told once, or again and again).
    [[nodiscard]] static size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

private:
    std::filesystem::path m_folder;
    int m_level;
    bool m_open{false};
    std::string m_text;
};
