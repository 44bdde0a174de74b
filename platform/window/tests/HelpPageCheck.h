// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the window tests: an address a help or web menu entry opened is the one
// the build was given, or else a help page that exists, at a section it has.

#include <QFile>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

namespace platform::testing {

inline ::testing::AssertionResult opensSetAddressOrShippedPage(const QString& address,
                                                               const char* configured,
                                                               const QString& section) {
    if (configured && *configured) {
        if (address == QString::fromUtf8(configured)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "opened " << address.toStdString() << " instead of " << configured;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile()) {
        return ::testing::AssertionFailure()
               << "not a file address: " << address.toStdString();
    }
    QFile page(url.toLocalFile());
    if (!page.open(QIODevice::ReadOnly)) {
        return ::testing::AssertionFailure() << "no page at " << address.toStdString();
    }
    if (url.fragment() != section) {
        return ::testing::AssertionFailure() << "section \"" << url.fragment().toStdString()
                                             << "\" instead of \"" << section.toStdString() << '"';
    }
    const QByteArray html = page.readAll();
    if (!html.contains("<html lang=\"de\">")) {
        return ::testing::AssertionFailure() << address.toStdString() << " is no German page";
    }
    if (!section.isEmpty() && !html.contains(QStringLiteral("id=\"%1\"").arg(section).toUtf8())) {
        return ::testing::AssertionFailure()
               << address.toStdString() << " has no section " << section.toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace platform::testing
