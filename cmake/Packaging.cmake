# scheduler_<version>_<arch>.deb: its library dependencies are computed by
# dpkg-shlibdeps; the fonts the window is laid out for and Qt's platform
# plugins are named, as no library link shows them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scheduler)
set(CPACK_PACKAGE_VENDOR "The Scheduler Simulator developers")
# The project has no public address. Debian's Maintainer field must hold one
# (lintian rejects a bare name as malformed-contact, and hosts "invalid" and
# "localhost" as bogus-mail-host), so it names a host under the reserved
# .invalid domain (RFC 2606), which can never belong to anyone. The same
# line closes data/changelog.in.
set(CPACK_PACKAGE_CONTACT "The Scheduler Simulator developers <nobody@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "priority job scheduler simulator")
set(CPACK_PACKAGE_DESCRIPTION
  "A desktop program (in Russian) for watching how a priority job scheduler\nbehaves: tasks are entered with a name, a number of actions and a\npriority, and a timer-driven scheduler works the highest-priority task\nthat is not blocked one action per tick, logging every listed task.\n.\nThe companion tool scheduler-replay replays a written scenario and\nwrites the log, statistics per task and a timeline chart.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
