// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/SystemError.h"

namespace platform {

// Only codes of the generic category are mapped here; the rest go on as bare numbers.
SystemError systemError(const std::error_code& code) {
    // A zero value in any category means no failure: kind None, code 0.
    if (!code)
        return {};
    if (code.category() == std::generic_category()) {
        // The portable numbers of std::errc, the same on every system.
        switch (static_cast<std::errc>(code.value())) {
        case std::errc::no_such_file_or_directory:
            return {ErrorKind::Missing, code.value()};
        case std::errc::permission_denied:
        // EACCES and EPERM both become NoPermission; the number is kept in code.
        case std::errc::operation_not_permitted:
            return {ErrorKind::NoPermission, code.value()};
        case std::errc::read_only_file_system:
            return {ErrorKind::ReadOnlyFileSystem, code.value()};
        case std::errc::no_space_on_device:
            return {ErrorKind::DiskFull, code.value()};
        case std::errc::is_a_directory:
            return {ErrorKind::IsFolder, code.value()};
        case std::errc::not_a_directory:
            return {ErrorKind::NotFolder, code.value()};
        case std::errc::file_too_large:
            return {ErrorKind::FileTooLarge, code.value()};
        case std::errc::filename_too_long:
            return {ErrorKind::NameTooLong, code.value()};
        case std::errc::io_error:
            return {ErrorKind::InputOutput, code.value()};
        case std::errc::device_or_resource_busy:
        // ETXTBSY (a running program's file is being written) counts as busy, like EBUSY.
        case std::errc::text_file_busy:
            return {ErrorKind::Busy, code.value()};
        case std::errc::too_many_files_open:
        case std::errc::too_many_files_open_in_system:
            return {ErrorKind::TooManyOpenFiles, code.value()};
        case std::errc::not_enough_memory:
            return {ErrorKind::OutOfMemory, code.value()};
        case std::errc::argument_list_too_long:
            return {ErrorKind::ArgumentsTooLong, code.value()};
        case std::errc::executable_format_error:
            return {ErrorKind::NotExecutable, code.value()};
        case std::errc::too_many_symbolic_link_levels:
            return {ErrorKind::TooManyLinks, code.value()};
        // EAGAIN is mapped to TooManyProcesses.
        case std::errc::resource_unavailable_try_again:
            return {ErrorKind::TooManyProcesses, code.value()};
        case std::errc::invalid_argument:
            return {ErrorKind::InvalidArgument, code.value()};
        default:
            // Numbers std::errc has no name for (a disk quota) are the
            // system's own, as errno is on POSIX systems.
            break;
        }
    }
    // Codes of other categories, and generic values without a case above, are read by
    // systemError(int) as the system's own number.
    return systemError(code.value());
}

// Every kind has its fixed sentence, so error.code shows up in the text only for Other, or for a
// value outside the enumeration.
std::string germanReason(const SystemError& error) {
    switch (error.kind) {
    case ErrorKind::None:
        return "Kein Fehler";
    case ErrorKind::Missing:
        return "Die Datei oder der Ordner existiert nicht";
    case ErrorKind::NoPermission:
        return "Zugriff verweigert (keine Berechtigung)";
    case ErrorKind::ReadOnlyFileSystem:
        return "Der Datenträger ist schreibgeschützt";
    case ErrorKind::DiskFull:
        return "Kein Speicherplatz mehr auf dem Datenträger";
    case ErrorKind::QuotaExceeded:
        return "Das Speicherkontingent ist erschöpft";
    case ErrorKind::IsFolder:
        return "An dieser Stelle liegt ein Ordner";
    case ErrorKind::NotFolder:
        return "Ein Teil des Pfades ist kein Ordner";
    case ErrorKind::NotAFile:
        return "Es ist keine gewöhnliche Datei";
    case ErrorKind::FileTooLarge:
        return "Die Datei ist zu groß";
    case ErrorKind::NameTooLong:
        return "Der Name oder Pfad ist zu lang";
    case ErrorKind::InputOutput:
        return "Ein-/Ausgabefehler des Datenträgers";
    case ErrorKind::Busy:
        return "Die Datei wird von einem anderen Programm verwendet";
    case ErrorKind::TooManyOpenFiles:
        return "Zu viele offene Dateien";
    case ErrorKind::OutOfMemory:
        return "Nicht genug Arbeitsspeicher";
    case ErrorKind::ArgumentsTooLong:
        return "Die Befehlszeile (Argumente und Umgebung) ist länger, als das System einem "
               "Programm übergeben kann";
    case ErrorKind::NotExecutable:
        return "Die Datei ist kein Programm, das dieses System ausführen kann";
    case ErrorKind::TooManyLinks:
        return "Zu viele symbolische Verknüpfungen hintereinander (oder ein Kreis davon)";
    case ErrorKind::TooManyProcesses:
        return "Es laufen zu viele Prozesse; das System startet gerade keinen weiteren";
    case ErrorKind::InvalidArgument:
        return "Das System hat eine übergebene Angabe als ungültig abgewiesen";
    case ErrorKind::NeedsElevation:
        return "Das Programm verlangt Administratorrechte";
    // Other falls through to the numbered text: {Other, 1234} gives "Systemfehler Nr. 1234".
    case ErrorKind::Other:
        break;
    }
    return "Systemfehler Nr. " + std::to_string(error.code);
}

} // namespace platform
