# Two packages from one `cpack -G DEB`: scheduler-replay_<version>_<arch>.deb
# (component replay: the tool alone, for servers without a desktop) and
# scheduler_<version>_<arch>.deb (component window: the window, depending on
# the tool's package). Library dependencies are computed by dpkg-shlibdeps;
# the fonts the window is laid out for and Qt's platform plugins are named,
# as no library link shows them.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL replay)
if(SCHEDULER_BUILD_UI)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_PACKAGE_NAME scheduler)
set(CPACK_PACKAGE_VENDOR "The Scheduler Simulator developers")
# The project has no public address. Debian's Maintainer field must hold one
# (lintian rejects a bare name as malformed-contact, and hosts "invalid" and
# "localhost" as bogus-mail-host), so it names a host under the reserved
# .invalid domain (RFC 2606), which can never belong to anyone. The same
# line closes data/changelog.in.
set(CPACK_PACKAGE_CONTACT "The Scheduler Simulator developers <nobody@example.invalid>")
# CPack puts a summary that differs from its own default before every
# package's description, which would give the tool's package the window's
# summary; each description below starts with its own.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE scheduler)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_REPLAY_PACKAGE_NAME scheduler-replay)
# The tool and its documentation were in the window's package before it
# had one of its own; this lets them move over an installed copy of it.
set(CPACK_DEBIAN_REPLAY_PACKAGE_REPLACES "scheduler (<= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_REPLAY_DESCRIPTION
  "priority job scheduler simulator: scenario replay and answer checker\nscheduler-replay plays a written scenario through the job scheduler\nsimulator's model and writes the log, statistics per task and a timeline\nchart. It writes exercises, one per student of a class, and checks\nstudents' answers with results that Moodle's VPL and CodeRunner read; the\nset-ups for both are in /usr/share/doc/scheduler-replay/lms/.\n.\nIt needs no display and no desktop libraries: this is the package for an\nLMS execution server.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME scheduler)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "scheduler-replay (= ${PROJECT_VERSION}), fonts-liberation, qt6-qpa-plugins")
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
  "priority job scheduler simulator\nA desktop program (in Russian) for watching how a priority job scheduler\nbehaves: tasks are entered with a name, a number of actions and a\npriority, and a timer-driven scheduler works the highest-priority task\nthat is not blocked one action per tick, logging every listed task.\n.\nThe companion tool scheduler-replay (a package of its own) replays a\nwritten scenario and writes the log, statistics per task and a timeline\nchart.")
include(CPack)
