#pragma once

#include <string>

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at a fresh temporary folder for the
// lifetime of the object, so a test never touches the real user's settings, store or key, nor
// meets another program's instance socket. The application's
// "data" and "logs" folders are created, as start-up would create them. The previous environment
// is restored and the folder removed on destruction.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    [[nodiscard]] const std::string& Root() const { return m_root; }
    [[nodiscard]] std::string ConfigHome() const { return m_root + "/config"; }
    [[nodiscard]] std::string DataHome() const { return m_dataHome; }
    [[nodiscard]] std::string AppFolder() const { return ConfigHome() + "/CorvaneMeeting Dozov"; }
    [[nodiscard]] std::string DataFolder() const { return AppFolder() + "/data"; }
    [[nodiscard]] std::string LogsFolder() const { return AppFolder() + "/logs"; }
    [[nodiscard]] std::string SettingsPath() const { return DataFolder() + "/CorvaneMeetingZerad.ini"; }
    [[nodiscard]] std::string StorePath() const { return DataFolder() + "/controller.db"; }
    [[nodiscard]] std::string KeyPath() const { return m_dataHome + "/CorvaneMeeting Dozov/controller.key"; }

    // Whether a temporary home is in place, so a test may write the program's settings file.
    [[nodiscard]] static bool IsActive();

    // Switches XDG_DATA_HOME to another folder below the root: values sealed before then were
    // sealed under another user's key.
    void SwitchDataHome(const std::string& name);

    static std::string ReadFile(const std::string& path);
    static bool WriteFile(const std::string& path, const std::string& contents);

private:
    std::string m_root;
    std::string m_dataHome;
    bool m_hadConfigHome{false};
    bool m_hadDataHome{false};
    bool m_hadRuntimeDir{false};
    std::string m_oldConfigHome;
    std::string m_oldDataHome;
    std::string m_oldRuntimeDir;
};
