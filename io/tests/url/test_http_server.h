#pragma once
// The scripted HTTP server of the URL handler tests (data/httptestserver.py)
// as a test object: it runs in a python3 child process on 127.0.0.1 with a
// port the system picks, answers connection n with the n-th scripted
// response (the last one for every later connection) and logs what it
// received. The child ends by itself after its lifetime and is killed when
// the object goes, so no test waits on it for long.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace httptest
{

// One scripted answer: the bytes sent, and "hold" (keep the connection
// open afterwards) or "head:N" (N bytes of header lines follow the bytes).
struct Response
{
    std::string bytes;
    std::string option;
};

class Server
{
public:
    static constexpr int kLifetimeSeconds = 30;

    Server(std::initializer_list<Response> script) : Server(std::vector<Response>(script)) {}
    explicit Server(const std::vector<Response>& script)
    {
        char folderTemplate[] = "/tmp/orv-http-XXXXXX";
        if (!::mkdtemp(folderTemplate))
            return;
        folder = folderTemplate;
        scriptPath = folder + "/script";
        logPath = folder + "/log";
        {
            std::ofstream out(scriptPath);
            for (const Response& response : script)
                out << (response.bytes.empty() ? std::string("-") : hex(response.bytes)) << ' ' << response.option
                    << '\n';
        }
        std::ofstream(logPath).close();
        start();
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        if (output >= 0)
            ::close(output);
        if (!folder.empty())
        {
            std::remove(scriptPath.c_str());
            std::remove(logPath.c_str());
            ::rmdir(folder.c_str());
        }
    }

    bool isRunning() const { return port != 0; }
    uint16_t getPort() const { return port; }

    // The number of connections accepted so far.
    int connections() const { return count("connect "); }
    // The requests received so far, in connection order.
    std::vector<std::string> requests() const
    {
        std::vector<std::string> found;
        std::istringstream lines(readLog());
        std::string line;
        while (std::getline(lines, line))
        {
            std::istringstream fields(line);
            std::string event, index, data;
            fields >> event >> index >> data;
            if (event != "request")
                continue;
            const size_t at = size_t(std::atoi(index.c_str()));
            if (found.size() <= at)
                found.resize(at + 1);
            found[at] = data == "-" ? std::string() : unhex(data);
        }
        return found;
    }
    // Waits up to five seconds until n requests were logged.
    bool waitForRequests(int n) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (count("request ") < n)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    static std::string hex(const std::string& bytes)
    {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (unsigned char byte : bytes)
        {
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
        return text;
    }
    static std::string unhex(const std::string& text)
    {
        std::string bytes;
        for (size_t i = 0; i + 1 < text.size(); i += 2)
            bytes += char(std::stoi(text.substr(i, 2), nullptr, 16));
        return bytes;
    }

    std::string readLog() const
    {
        std::ifstream in(logPath);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    int count(const std::string& event) const
    {
        std::istringstream lines(readLog());
        std::string line;
        int n = 0;
        while (std::getline(lines, line))
            if (line.rfind(event, 0) == 0)
                ++n;
        return n;
    }

    void start()
    {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        const std::string program = std::string(ORV_SOURCE_DIR) + "/io/tests/data/httptestserver.py";
        const std::string lifetime = std::to_string(kLifetimeSeconds);
        const char* arguments[] = {"python3",       program.c_str(),  scriptPath.c_str(),
                                   logPath.c_str(), lifetime.c_str(), nullptr};
        const int spawned = ::posix_spawnp(&pid, "python3", &actions, nullptr, const_cast<char**>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        output = pipeEnds[0];
        if (spawned != 0)
        {
            pid = 0;
            return;
        }
        // The port line, within ten seconds.
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
        {
            pollfd entry{output, POLLIN, 0};
            if (::poll(&entry, 1, 100) <= 0)
                continue;
            char buffer[64];
            const ssize_t got = ::read(output, buffer, sizeof buffer);
            if (got <= 0)
                break;
            line.append(buffer, size_t(got));
        }
        const int value = std::atoi(line.c_str());
        if (value > 0 && value < 65536)
            port = uint16_t(value);
    }

    std::string folder;
    std::string scriptPath;
    std::string logPath;
    pid_t pid = 0;
    int output = -1;
    uint16_t port = 0;
};

}  // namespace httptest
