// A small news site for the demo and the end-to-end test: pages from a
// folder, dated by the server's date, on a loopback port.
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

// A date kept as the text of its parts, ready to put into placeholders.
struct Date {
    std::string yyyy, mm, dd;
};

// Checks only the length and the two dashes, so any other ten characters pass as they stand; a
// malformed date ends the program with status 2.
Date parseDate(const std::string& text) {
    // YYYY-MM-DD
    if (text.size() == 10 && text[4] == '-' && text[7] == '-')
        return {text.substr(0, 4), text.substr(5, 2), text.substr(8, 2)};
    std::fprintf(stderr, "sample-site: --date takes YYYY-MM-DD\n");
    std::exit(2);
}

Date today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Uses local time, so the date is the server's calendar day rather than UTC.
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return parseDate(buf);
}

// Replaces each occurrence of token, resuming the search after the inserted value, so inserted
// text is never searched again. For example, "{DD}/{DD}" with "07" gives "07/07" after two
// replacements.
void replaceAll(std::string& text, const std::string& token, const std::string& value) {
    for (std::size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

// Fills {YYYY}, {MM} and {DD} from date, in route paths and page text alike.
std::string dated(std::string text, const Date& date) {
    replaceAll(text, "{YYYY}", date.yyyy);
    replaceAll(text, "{MM}", date.mm);
    replaceAll(text, "{DD}", date.dd);
    return text;
}

// Reads the whole file as bytes, so pictures come through unchanged; returns false when the file
// cannot be opened.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    out = buf.str();
    return true;
}

const char* kNotFound =
    "<html><head><title>404 Not Found</title></head>"
    "<body><h1>Not Found</h1></body></html>";
const char* kServerError =
    "<html><head><title>500 Internal Server Error</title></head>"
    "<body><h1>Something went wrong</h1></body></html>";

// The pictures the pages show are served as they are, by their file's kind.
std::string contentType(const std::string& file) {
    static const std::map<std::string, std::string> kinds = {{".jpg", "image/jpeg"},
                                                             {".png", "image/png"},
                                                             {".gif", "image/gif"},
                                                             {".webp", "image/webp"}};
    // The kind comes from the text after the last dot, and the lookup is case-sensitive.
    // "buoy.png" gives image/png, while "BUOY.PNG", "index.html" or a name with no dot all fall
    // back to HTML.
    const std::size_t dot = file.rfind('.');
    const auto kind = dot == std::string::npos ? kinds.end() : kinds.find(file.substr(dot));
    return kind == kinds.end() ? "text/html; charset=utf-8" : kind->second;
}

// Set only once the server is bound, so a signal before that finds nothing to stop.
httplib::Server* g_server = nullptr;

void onSignal(int) {
    // Stopping makes listen_after_bind return, and main then exits with 0.
    if (g_server) g_server->stop();
}

}  // namespace

int main(int argc, char** argv) {
    // SAMPLE_SITE_PAGES is a path fixed at build time; --pages overrides it.
    std::string pages = SAMPLE_SITE_PAGES;
    std::string portFile;
    std::string logFile;
    Date date = today();
    std::chrono::milliseconds delay{0};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A switch given as the last argument, without its value, falls through to the usage text.
        if (arg == "--pages" && i + 1 < argc) {
            pages = argv[++i];
        } else if (arg == "--port-file" && i + 1 < argc) {
            portFile = argv[++i];
        } else if (arg == "--log" && i + 1 < argc) {
            logFile = argv[++i];
        } else if (arg == "--date" && i + 1 < argc) {
            date = parseDate(argv[++i]);
        } else if (arg == "--delay" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, so such a delay means none.
            delay = std::chrono::milliseconds(std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: sample-site [--pages DIR] [--port-file FILE] [--log FILE] [--date "
                         "YYYY-MM-DD] [--delay MS]\n"
                         "Serves the sample news sites on 127.0.0.1, on a free port it prints;\n"
                         "--delay holds each answer for MS milliseconds.\n");
            // --help exits 0 after the text; any other unknown or incomplete argument exits 2.
            return arg == "--help" ? 0 : 2;
        }
    }

    std::map<std::string, std::string> routes;  // path -> page file, or "!500"
    {
        std::ifstream in(pages + "/routes.txt");
        if (!in) {
            std::fprintf(stderr, "sample-site: cannot read %s/routes.txt\n", pages.c_str());
            return 1;
        }
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string path, page;
            // Each line holds a path and a page file. Lines with fewer than two fields, or whose
            // path starts with '#', are skipped, and a path repeated later replaces the earlier
            // page.
            if (!(fields >> path >> page) || path[0] == '#') continue;
            // Paths are dated with the same date as the pages, so {YYYY}, {MM} and {DD} in a route
            // become the served date.
            routes[dated(path, date)] = page;
        }
    }

    httplib::Server server;
    // One line a request: the path and the proxy it came through, so a test
    // can tell that every request passed the proxy.
    std::ofstream log;
    // httplib calls the logger from its worker threads, so writes to the shared stream are
    // serialised.
    std::mutex logLock;
    if (!logFile.empty()) log.open(logFile, std::ios::app);
    server.set_logger([&](const httplib::Request& req, const httplib::Response& res) {
        if (!log.is_open()) return;
        std::lock_guard<std::mutex> hold(logLock);
        std::string via = req.get_header_value("Via");
        // endl flushes each line, so a reader of the log sees it at once. A line looks like "200
        // /index.html via=-" when no Via header came.
        log << res.status << " " << req.path << " via=" << (via.empty() ? "-" : via) << std::endl;
    });
    server.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        // A slow site keeps a cycle under way long enough to be pictured.
        std::this_thread::sleep_for(delay);
        // Needs an exact match on the request path; unrouted paths get 404.
        auto route = routes.find(req.path);
        std::string body;
        // "!500" is checked before any file is read, so such a route needs no page file.
        if (route != routes.end() && route->second == "!500") {
            res.status = 500;
            res.set_content(kServerError, "text/html");
            return;
        }
        // A routed page that cannot be read is also answered with 404.
        if (route == routes.end() || !readFile(pages + "/" + route->second, body)) {
            res.status = 404;
            res.set_content(kNotFound, "text/html");
            return;
        }
        const std::string type = contentType(route->second);
        // Pictures go out as their raw bytes, with no placeholder filling and no ETag.
        if (type.starts_with("image/")) {
            res.set_content(body, type);
            return;
        }
        body = dated(body, date);
        // {HOST} takes the Host header the client sent, so links in a page use the host and port
        // the request was made to.
        replaceAll(body, "{HOST}", req.get_header_value("Host"));
        // A page's tag is its text's hash: a reader who has it gets 304
        // until the page changes.
        std::string tag = std::to_string(std::hash<std::string>{}(body));
        // The hash is taken after dating and host filling, so a new date or Host gives a new tag;
        // the quotes make it a quoted ETag string.
        tag.insert(tag.begin(), '"');
        tag.push_back('"');
        res.set_header("ETag", tag);
        // An exact string compare: a list of tags or a weak W/ tag does not match and gets the
        // full page.
        if (req.get_header_value("If-None-Match") == tag) {
            // Sends 304 with no body; the ETag header set above still goes out.
            res.status = 304;
            return;
        }
        res.set_content(body, "text/html; charset=utf-8");
    });

    // Picks a free port on loopback and returns it, or a non-positive number on failure.
    int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "sample-site: cannot listen on 127.0.0.1\n");
        return 1;
    }
    if (!portFile.empty()) {
        // Written under a temporary name and then renamed, so a reader polling for the port file
        // never sees it half written.
        std::ofstream out(portFile + ".tmp");
        out << port << "\n";
        out.close();
        std::rename((portFile + ".tmp").c_str(), portFile.c_str());
    }
    // The port is printed as well, for callers that read standard output.
    std::cout << port << std::endl;

    g_server = &server;
    // The handlers are installed after g_server is set, so any signal they catch finds the server
    // to stop.
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    // Blocks serving requests until onSignal stops the server.
    server.listen_after_bind();
    return 0;
}
