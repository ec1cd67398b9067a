#include "core/error_text.h"

#include <cerrno>
#include <string_view>

namespace vex {

namespace {

struct SystemError {
  int code;
  std::string_view text;
};

// What file and network calls can give. Some numbers share a value on some systems
// (EAGAIN and EWOULDBLOCK, ENOTSUP and EOPNOTSUPP); the first row of a value counts.
constexpr SystemError SystemErrors[] = {
    {ENOENT, "нет такого файла или каталога"},
    {EACCES, "отказано в доступе"},
    {EPERM, "операция не позволена"},
    {ENOSPC, "на устройстве не осталось свободного места"},
#ifdef EDQUOT
    {EDQUOT, "превышена дисковая квота"},
#endif
    {EROFS, "файловая система доступна только для чтения"},
    {EISDIR, "это каталог"},
    {ENOTDIR, "это не каталог"},
    {EEXIST, "файл уже существует"},
    {ENOTEMPTY, "каталог не пуст"},
    {EIO, "ошибка ввода-вывода"},
    {EMFILE, "слишком много открытых файлов"},
    {ENFILE, "слишком много открытых файлов в системе"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ELOOP, "слишком много уровней символических ссылок"},
    {EBUSY, "устройство или ресурс занято"},
    {ETXTBSY, "файл занят: он выполняется"},
    {EXDEV, "файл нельзя перенести на другую файловую систему"},
    {EINVAL, "недопустимый параметр"},
    {EFBIG, "файл слишком велик"},
    {ENOMEM, "недостаточно памяти"},
    {EAGAIN, "ресурс временно недоступен"},
    {EWOULDBLOCK, "ресурс временно недоступен"},
    {EINTR, "операция прервана"},
    {EBADF, "неверный дескриптор файла"},
    {ENXIO, "нет такого устройства или адреса"},
    {ENODEV, "нет такого устройства"},
#ifdef ENOMEDIUM
    {ENOMEDIUM, "носитель не найден"},
#endif
    {ESPIPE, "перемещение по файлу невозможно"},
    {EMLINK, "слишком много ссылок"},
    {EOVERFLOW, "значение слишком велико"},
#ifdef ESTALE
    {ESTALE, "файл на сетевом диске больше не доступен"},
#endif
    {ENOLCK, "нет свободных блокировок"},
    {EDEADLK, "избегнута взаимная блокировка"},
    {ENOSYS, "функция не поддерживается"},
    {ENOTSUP, "операция не поддерживается"},
    {EOPNOTSUPP, "операция не поддерживается"},
    {ECANCELED, "операция отменена"},
    {ENOEXEC, "неверный формат исполняемого файла"},
    {E2BIG, "слишком длинный список аргументов"},
    {ESRCH, "нет такого процесса"},
    {ECHILD, "нет дочерних процессов"},
    {EILSEQ, "недопустимая последовательность байтов"},
    {ERANGE, "результат вне допустимого диапазона"},
    {ECONNREFUSED, "в соединении отказано"},
    {ECONNRESET, "соединение сброшено другой стороной"},
    {ECONNABORTED, "соединение разорвано"},
    {ETIMEDOUT, "время ожидания соединения истекло"},
    {EHOSTUNREACH, "нет маршрута до узла"},
#ifdef EHOSTDOWN
    {EHOSTDOWN, "узел не отвечает"},
#endif
    {ENETUNREACH, "сеть недоступна"},
    {ENETDOWN, "сеть не работает"},
    {ENETRESET, "соединение сброшено сетью"},
    {EADDRINUSE, "адрес уже используется"},
    {EADDRNOTAVAIL, "запрошенный адрес недоступен"},
    {EAFNOSUPPORT, "семейство адресов не поддерживается"},
    {EPROTONOSUPPORT, "протокол не поддерживается"},
    {EPROTO, "ошибка протокола"},
    {EPIPE, "соединение закрыто другой стороной"},
#ifdef ESHUTDOWN
    {ESHUTDOWN, "соединение уже закрыто для передачи"},
#endif
    {ENOTCONN, "нет соединения"},
    {EISCONN, "соединение уже установлено"},
    {EINPROGRESS, "операция уже выполняется"},
    {EALREADY, "операция уже выполняется"},
    {ENOBUFS, "недостаточно памяти для сетевых буферов"},
    {EMSGSIZE, "слишком длинное сообщение"},
    {ENOTSOCK, "это не сокет"},
    {EDESTADDRREQ, "не указан адрес назначения"},
};

} // namespace

std::string systemErrorText(int errnoCode) {
  for (const SystemError& error : SystemErrors)
    if (error.code == errnoCode) return std::string(error.text);
  return "системная ошибка " + std::to_string(errnoCode);
}

std::string errorCodeText(const std::error_code& code) {
  // Both categories carry errno values on POSIX systems.
  if (code.category() == std::generic_category() || code.category() == std::system_category())
    return systemErrorText(code.value());
  return "ошибка " + std::to_string(code.value());
}

} // namespace vex
