#pragma once

#include <string>

namespace bm::test {

// A password command as a password manager gives one.
enum class PasswordScript {
    Right,  // prints the password, then a line that is not it
    Wrong,  // prints another word
    Fails,  // says why on standard error and ends with status 3
    Hangs,  // never ends; writes its process number first
};

// The scripts, written into a folder that stands for the password manager
// (never the data folder) under the names "right", "wrong", "fails" and
// "hangs".
class PasswordScripts {
public:
    PasswordScripts(std::string folder, std::string password, std::string user);

    // Writes the script; returns its path.
    std::string write(PasswordScript script) const;
    // Whether the hanging script still runs; one stopped before it wrote
    // its process number ran no longer either.
    bool hangingRuns() const;
    // Before a new run: no process number of an earlier one.
    void forgetHanging() const;

private:
    std::string file(const std::string& name) const { return m_folder + "/" + name; }
    std::string m_folder;
    std::string m_password;
    std::string m_user;
};

}  // namespace bm::test
