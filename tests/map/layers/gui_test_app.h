#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <functional>

namespace tovrel::testing {

// The Qt GUI application that fonts and pixmaps need; made once and kept for the whole run.
inline void ensureGuiApp() {
    if (QGuiApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "map_layers_test";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

// A transparent image of `width` × `height` with whatever `draw` paints on it.
inline QImage drawn(int width, int height, const std::function<void(QPainter&)>& draw) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

inline int alphaAt(const QImage& image, double x, double y) {
    return qAlpha(image.pixel(static_cast<int>(x), static_cast<int>(y)));
}

}  // namespace tovrel::testing
