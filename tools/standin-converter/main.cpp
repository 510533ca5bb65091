// A small program that stands in for the outside converter in tests and in
// the demo: it takes the typed script and writes a readable text package.
#include <QApplication>
#include <cstdio>
#include <stdexcept>

#include "standin_options.h"
#include "standin_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    StandinOptions options;
    try {
        options = StandinOptions::parse(QApplication::arguments());
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    const int firstScript = options.counterFile.isEmpty() ? 0 : takeRunNumber(options.counterFile);
    StandinWindow window(options, firstScript);
    window.resize(420, 280);
    window.show();
    return application.exec();
}
