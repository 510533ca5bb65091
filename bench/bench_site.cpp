/*
 * Generates the pages and the index of a loopback news site and serves them from a forked child
 * process that lives until stopBenchSite kills it. startBenchSite sends the bound port back to the
 * parent through a pipe, so callers get a usable base() only after it returns. benchAddresses
 * lists what the site serves, and curlSeconds times an external fetch of that list. Each call to
 * startBenchSite needs a matching stopBenchSite, or the child keeps listening.
 */
#include "bench_site.h"

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace bm::bench {

// The title and nav come first, then the marker or <article> opener, then the optional figure.
// Paragraphs fill the rest, and the closing markup and tags follow.
std::string benchArticlePage(int number, std::size_t bytes, bool unmarked, bool withImage) {
    std::string page = "<html><head><title>Story " + std::to_string(number) +
                       "</title></head><body><nav><a href=\"/\">Home</a></nav>\n";
    page += unmarked ? "<article>" : "<!-- TextStart -->";
    if (withImage)
        page += "<figure><img src=\"/i/" + std::to_string(number) +
                ".jpg\" alt=\"The harbour\"><figcaption>The harbour.</figcaption></figure>\n";
    static const std::string kParagraph =
        "<p>The council met on Tuesday and agreed the budget for the harbour, the ferry and "
        "the market hall; the vote was close.</p>\n";
    page.reserve(bytes + 100);
    while (page.size() + kParagraph.size() + 60 < bytes) page += kParagraph;
    page += unmarked ? "</article>" : "<!-- TextEnd -->";
    return page + "\n</body></html>";
}

// With an empty articleBase the links are relative ("/a/0.html") and so point at the serving site.
// The feed and the page list the same links in the same order 0..articles-1.
std::string benchIndex(const SiteShape& shape) {
    const std::string& base = shape.articleBase;
    std::string index = shape.feed ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss "
                                     "version=\"2.0\"><channel><title>Front page</title>\n"
                                   : "<html><head><title>Front page</title></head><body>\n";
    for (int i = 0; i < shape.articles; ++i) {
        const std::string link = base + "/a/" + std::to_string(i) + ".html";
        index += shape.feed ? "<item><title>Story " + std::to_string(i) + "</title><link>" + link +
                                  "</link></item>\n"
                            : "<a href=\"" + link + "\">Story</a>\n";
    }
    return index + (shape.feed ? "</channel></rss>" : "</body></html>");
}

BenchSite startBenchSite(const SiteShape& shape) {
    int ready[2];
    if (pipe(ready) != 0) std::exit(2);
    BenchSite site;
    // If fork fails, pid is -1 and the parent closes the write end unwritten, so the read below
    // gets nothing and the process exits with 2.
    site.pid = fork();
    if (site.pid == 0) {
        close(ready[0]);
        httplib::Server server;
        server.set_tcp_nodelay(true);
        // A reader busy with a large page must not be cut off by the site.
        server.set_write_timeout(600, 0);
        // A pool of 64 workers lets many parallel readers be answered at once even though each
        // handler sleeps for the latency.
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        const std::string index = benchIndex(shape);
        const char* indexType =
            shape.feed ? "application/rss+xml; charset=utf-8" : "text/html; charset=utf-8";
        const auto hold = std::chrono::milliseconds(shape.latencyMs);
        // The handlers capture locals and shape by reference. These stay alive because
        // listen_after_bind blocks and the child then ends with _Exit without ever returning from
        // this function.
        server.Get("/index.html", [&](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(hold);
            response.set_content(index, indexType);
        });
        server.Get(R"(/a/(\d+)\.html)", [&](const httplib::Request& request,
                                            httplib::Response& response) {
            std::this_thread::sleep_for(hold);
            // The page is built anew for each request from the number in the path, so serving
            // costs no stored pages. Its figure is included exactly when the site has an image to
            // serve.
            response.set_content(benchArticlePage(std::stoi(request.matches[1]), shape.articleBytes,
                                                  shape.unmarked, !shape.image.empty()),
                                 // A type the site does not compress: a real
                                 // server sends pages it compressed once.
                                 "application/xhtml+xml; charset=utf-8");
        });
        server.Get(R"(/i/(\d+)\.jpg)", [&](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(hold);
            response.set_content(shape.image, "image/jpeg");
        });
        // bind_to_any_port returns the chosen port, or -1 when binding fails. Either value goes to
        // the parent, which only learns of the failure through that port.
        const int bound = server.bind_to_any_port("127.0.0.1");
        if (write(ready[1], &bound, sizeof bound) != sizeof bound) std::_Exit(2);
        server.listen_after_bind();
        // _Exit skips the exit handlers and static destructors the child inherited from the parent
        // through fork.
        std::_Exit(0);
    }
    close(ready[1]);
    // Blocks until the child has bound its socket, so the site already accepts connections when
    // startBenchSite returns.
    if (read(ready[0], &site.port, sizeof site.port) != sizeof site.port) std::exit(2);
    close(ready[0]);
    return site;
}

std::vector<std::string> benchAddresses(const SiteShape& shape, const BenchSite& site) {
    std::vector<std::string> addresses{site.base() + "/index.html"};
    for (int i = 0; i < shape.articles; ++i)
        addresses.push_back(site.base() + "/a/" + std::to_string(i) + ".html");
    // Images come after all articles and only when the shape has one. The list holds 1 + articles
    // addresses, or 1 + 2 × articles with an image.
    for (int i = 0; !shape.image.empty() && i < shape.articles; ++i)
        addresses.push_back(site.base() + "/i/" + std::to_string(i) + ".jpg");
    return addresses;
}

double curlSeconds(const std::vector<std::string>& addresses, int parallel) {
    char pattern[] = "/tmp/bm-bench-curl-XXXXXX";
    const int file = mkstemp(pattern);
    if (file < 0) return -1.0;
    close(file);
    {
        std::ofstream out(pattern);
        for (const std::string& address : addresses)
            out << "url = \"" << address << "\"\noutput = \"/dev/null\"\n";
    }
    const std::string command = "curl --silent --no-progress-meter --parallel --parallel-max " +
                                std::to_string(parallel) + " --config " + pattern;
    const auto start = std::chrono::steady_clock::now();
    // The time includes curl's own start and the shell. A non-zero status from the shell or curl
    // gives -1 instead of the seconds.
    const int status = std::system(command.c_str());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::remove(pattern);
    return status == 0 ? seconds : -1.0;
}

void stopBenchSite(BenchSite& site) {
    // A site that never started or was already stopped has pid <= 0, so a second call does
    // nothing.
    if (site.pid <= 0) return;
    kill(site.pid, SIGTERM);
    waitpid(site.pid, nullptr, 0);
    site.pid = -1;
}

}  // namespace bm::bench
