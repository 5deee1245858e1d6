// The window's tests: `splicora_gui_tests [CLASS [QtTest options]]` runs one
// test class, or every class without arguments.
#include "gui_test_support.h"
#include "support/stand_in_capcut.h"

#include <QApplication>
#include <QTest>

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    // No test sees a CapCut unless it asks to.
    splicora::test::look_for_capcut_in_tests_only_when_asked();
    QApplication app(argc, argv);
    auto& tests = splicora::gui::test::registered_tests();
    int status = 0;
    if (argc > 1 && argv[1][0] != '-') {
        for (auto& [name, factory] : tests) {
            if (name != argv[1]) continue;
            auto test = factory();
            // QtTest sees the program name and the options after the class.
            std::vector<char*> args{argv[0]};
            for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
            return QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
        }
        std::cerr << "no test class " << argv[1] << '\n';
        return 2;
    }
    for (auto& [name, factory] : tests) {
        auto test = factory();
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}
