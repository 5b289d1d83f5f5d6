// The yardstick for the phone's start: the least that a Qt program with Japanese texts can be.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QLabel label("通話先を選択してください。");
    label.setWindowTitle("Empty");
    label.setAlignment(Qt::AlignCenter);
    label.resize(740, 500);
    label.show();
    return QApplication::exec();
}
