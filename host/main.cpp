#include <QApplication>
#include <QWidget>
#include <engine/engine.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    engine::EngineProject project;
    project.assetsPath = "data/assets";
    project.icuDataPath = "data/icudtl.dat";
    project.aotLibraryPath = "data/libapp.so";
    engine::Engine eng(project);
    if (!eng.run()) return 1;
    QWidget* w = eng.view();
    w->setWindowTitle("mondrel");
    w->setGeometry(10, 10, 1280, 720);
    w->show();
    return app.exec();
}
