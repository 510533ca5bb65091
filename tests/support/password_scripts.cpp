/*
 * Writes shell scripts that stand in for a password command into the given folder, each made
 * executable for its owner, and reads back the process number that the hanging script leaves. A
 * test calls forgetHanging before a run so that hangingRuns cannot see a number left by an earlier
 * run.
 */
#include "support/password_scripts.h"

#include <filesystem>

#include "support/temp_folder.h"

namespace bm::test {

namespace {

// Prefixes the shebang, then sets owner read, write and execute as the only permissions, replacing
// any others; returns the path so write can pass it straight on.
std::string script(const std::string& path, const std::string& body) {
    writeFile(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

}  // namespace

PasswordScripts::PasswordScripts(std::string folder, std::string password, std::string user)
    : m_folder(std::move(folder)), m_password(std::move(password)), m_user(std::move(user)) {}

std::string PasswordScripts::write(PasswordScript which) const {
    switch (which) {
        case PasswordScript::Right:
            // The password goes into its own file, which the script cats inside single quotes, so
            // the password never appears in the script's text.
            writeFile(file("secret"), m_password + "\nlogin: " + m_user + "\n");
            return script(file("right"), "cat '" + file("secret") + "'\n");
        case PasswordScript::Wrong:
            return script(file("wrong"), "echo not-the-password\n");
        case PasswordScript::Fails:
            return script(file("fails"), "echo 'no such entry' >&2\nexit 3\n");
        case PasswordScript::Hangs:
            // exec replaces the shell with sleep, so the pid that $$ writes is the sleeping
            // process itself.
            return script(file("hangs"), "echo $$ > '" + file("hangs.pid") + "'\nexec sleep 600\n");
    }
    return {};
}

bool PasswordScripts::hangingRuns() const {
    if (!fileExists(file("hangs.pid"))) return false;
    const std::string pid = readFile(file("hangs.pid"));
    // Only the first line of the file is the pid; "/proc/<pid>" exists only while that process
    // lives.
    return std::filesystem::exists("/proc/" + pid.substr(0, pid.find('\n')));
}

void PasswordScripts::forgetHanging() const {
    std::filesystem::remove(file("hangs.pid"));
}

}  // namespace bm::test
