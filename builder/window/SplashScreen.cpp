// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/SplashScreen.h"

#include "builder/window/MainWindow.h"
#include "builder/window/Pause.h"
#include "builder/window/SplashPicture.h"
#include "platform/window/Desktop.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>

namespace vellmark {
namespace {

constexpr int kClientWidth = 593;
constexpr int kClientHeight = 333;
// The map excerpt is larger than the window and placed so that it covers the
// client area completely.
constexpr int kImageX = -24;
constexpr int kImageY = -48;
constexpr int kImageWidth = 800;
constexpr int kImageHeight = 600;
// Where the greeting's top left corner stands, in window pixels (the original
// window asked for 3700, 2500 twips).
constexpr int kGreetingX = 247;
constexpr int kGreetingY = 167;

// `Image1`: the map excerpt, and the greeting line drawn onto it once the
// start-up sequence asks for it. Of the excerpt only the part inside the
// window is kept, drawn when the program was built.
class MapImage : public QWidget {
  public:
    explicit MapImage(QWidget* parent) : QWidget(parent), picture_(splashPicture()) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void showGreeting() {
        greeting_ = true;
        update();
    }
    bool greeting() const { return greeting_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(kSplashPictureLeft, kSplashPictureTop), picture_);
        if (greeting_) {
            // In the window's default font, at the window's coordinates.
            const QFont font = parentWidget()->font();
            painter.setFont(font);
            painter.setPen(Qt::black);
            const QPoint topLeft =
                QPoint(platform::px(kGreetingX), platform::px(kGreetingY)) - pos();
            painter.drawText(topLeft + QPoint(0, QFontMetrics(font).ascent()),
                             QStringLiteral("Vellmark für ArmA!"));
        }
    }

  private:
    QImage picture_;
    bool greeting_ = false;
};

QLabel* addLabel(QWidget* parent, const char* name, const char* text, double points, int x, int y) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(platform::sansSerif(points, true, true));
    platform::setCaption(label, QString::fromUtf8(text));
    label->move(platform::px(x), platform::px(y));
    label->adjustSize();
    return label;
}

} // namespace

SplashScreen::SplashScreen(Wait wait) : wait_(std::move(wait)) {
    if (!wait_) {
        wait_ = Pause::waitSeconds;
    }
    setObjectName(QStringLiteral("Form0"));
    setWindowTitle(QStringLiteral("&H000000FF&"));
    setFixedSize(platform::px(kClientWidth), platform::px(kClientHeight));

    image_ = new MapImage(this);
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setGeometry(platform::px(kImageX), platform::px(kImageY), platform::px(kImageWidth),
                        platform::px(kImageHeight));
    // Shown only once the window is on the screen: see present().
    image_->hide();
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::drawGreeting() {
    static_cast<MapImage*>(image_)->showGreeting();
}

bool SplashScreen::greetingDrawn() const {
    return static_cast<const MapImage*>(image_)->greeting();
}

void SplashScreen::present() {
    if (labelsAdded_) {
        show();
        return;
    }
    // The window goes to the screen first, alone: a control shown with it
    // would first start the bridge to the screen reader, which takes as long
    // as Qt's own start.
    show();
    QGuiApplication::sync();
    // The map is drawn at once; the labels' fonts load afterwards.
    image_->show();
    platform::handlePendingEvents();
    labelsAdded_ = true;
    setFont(platform::sansSerif());
    addLabel(this, "Label1", "Vellmark", 24, 168, 64)->show();
    addLabel(this, "Label2", "v1.4", 12, 280, 120)->show();
}

std::unique_ptr<MainWindow> SplashScreen::load() {
    present();
    wait_(1);
    drawGreeting();
    wait_(1);
    auto mainWindow = std::make_unique<MainWindow>();
    wait_(2.5);
    close();
    mainWindow->show();
    return mainWindow;
}

} // namespace vellmark
