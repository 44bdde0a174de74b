# SPDX-License-Identifier: GPL-3.0-or-later
# Every web address the programs open or the package names, and the package's
# maintainer: build settings a distributor sets, all here and nowhere else.
# Left empty, no address is named anywhere: the programs' help and web menu
# entries open the German help page that ships with each program, the package
# names no home page, and the AppStream data shows no screenshots.
# Build folders of earlier versions keep addresses of a domain nobody here
# owns in their cache; they give way to the settings below.
foreach(setting KELVORAN_MAINTAINER KELVORAN_SCREENSHOT_URL)
  if("${${setting}}" MATCHES "kelvoran-gruppe[.]de")
    unset(${setting} CACHE)
  endif()
endforeach()
set(KELVORAN_HOMEPAGE "" CACHE STRING
    "Home page of the project: the package's Homepage and the AppStream home page")
set(KELVORAN_HELP_URL "" CACHE STRING
    "Online help that vellmark's \"Hilfe online\" (F1) opens, and the AppStream help page")
set(KELVORAN_FORUM_URL "" CACHE STRING
    "Forum board that sarnhold's menu entry \"Kelvoran\" opens")
set(KELVORAN_TOPIC_URL "" CACHE STRING
    "Forum topic that sarnhold's menu entries \"Taldrun\" and \"Vellmark\" open")
set(KELVORAN_CLAN_URL "" CACHE STRING
    "Clan home page that sarnhold's menu entry \"unser Clan\" opens")
set(KELVORAN_SCREENSHOT_URL "" CACHE STRING
    "Web folder holding the pictures tools/screenshots makes (ending in /), for AppStream")
# A name under the reserved top-level domain "invalid", which nobody can
# register: no mail reaches a stranger before a distributor sets their own.
set(KELVORAN_MAINTAINER "Vellmark und Sarnhold <kelvoran-tools@packaging.invalid>" CACHE STRING
    "Maintainer of the Debian package: name and mail address")

foreach(setting KELVORAN_HOMEPAGE KELVORAN_HELP_URL KELVORAN_FORUM_URL KELVORAN_TOPIC_URL
                KELVORAN_CLAN_URL KELVORAN_SCREENSHOT_URL)
  # The addresses end up in C++ strings, XML and control files: only a plain
  # http(s) address without blanks, quotes or markup is taken.
  if(NOT "${${setting}}" STREQUAL "" AND NOT "${${setting}}" MATCHES "^https?://[^ \t\"'<>\\\\]+$")
    message(FATAL_ERROR "${setting} is not a plain http(s) address: \"${${setting}}\"")
  endif()
endforeach()
if(NOT KELVORAN_MAINTAINER MATCHES "^[^<>\n]+ <[^<>@ \n]+@[^<> \n]+>$")
  message(FATAL_ERROR "KELVORAN_MAINTAINER must read \"Name <mail@address>\": \"${KELVORAN_MAINTAINER}\"")
endif()

# The settings the programs need, as a header of the build: the addresses their
# menu entries open, and where an installed program finds its help page.
include(GNUInstallDirs)
file(RELATIVE_PATH KELVORAN_DATA_FROM_PROGRAM /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_DATADIR})
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/kelvoran_build_settings.h
     CONTENT [[#pragma once
// Made by the build from its settings (cmake/WebAddresses.cmake); empty
// addresses stand for the help page that ships with the program.
#define KELVORAN_HELP_URL "@KELVORAN_HELP_URL@"
#define KELVORAN_FORUM_URL "@KELVORAN_FORUM_URL@"
#define KELVORAN_TOPIC_URL "@KELVORAN_TOPIC_URL@"
#define KELVORAN_CLAN_URL "@KELVORAN_CLAN_URL@"
// The installed data folder seen from the installed program's folder.
#define KELVORAN_DATA_FROM_PROGRAM "@KELVORAN_DATA_FROM_PROGRAM@"
]] @ONLY)
