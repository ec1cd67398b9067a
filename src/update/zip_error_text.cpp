/*
 * Turns libzip's error codes into Russian texts for the log. codeText searches the table by code.
 * zipErrorText adds the system or zlib detail when the error carries one. zipOpenErrorText wraps
 * the bare code zip_open reports into a zip_error_t, so both paths produce the same wording.
 */
#include "update/zip_error_text.h"

#include "core/error_text.h"

#include <string_view>

namespace vex {

namespace {

struct ZipError {
  int code;
  std::string_view text;
};

// The last two entries are compiled only where zip.h defines their codes.
constexpr ZipError ZipErrors[] = {
    {ZIP_ER_OK, "без ошибок"},
    {ZIP_ER_MULTIDISK, "многотомные архивы не поддерживаются"},
    {ZIP_ER_RENAME, "не удалось переименовать временный файл"},
    {ZIP_ER_CLOSE, "не удалось закрыть архив"},
    {ZIP_ER_SEEK, "ошибка перемещения по файлу"},
    {ZIP_ER_READ, "ошибка чтения"},
    {ZIP_ER_WRITE, "ошибка записи"},
    {ZIP_ER_CRC, "контрольная сумма не совпадает"},
    {ZIP_ER_ZIPCLOSED, "архив уже закрыт"},
    {ZIP_ER_NOENT, "нет такого файла"},
    {ZIP_ER_EXISTS, "файл уже существует"},
    {ZIP_ER_OPEN, "невозможно открыть файл"},
    {ZIP_ER_TMPOPEN, "не удалось создать временный файл"},
    {ZIP_ER_ZLIB, "ошибка сжатия данных"},
    {ZIP_ER_MEMORY, "недостаточно памяти"},
    {ZIP_ER_CHANGED, "файл в архиве изменен"},
    {ZIP_ER_COMPNOTSUPP, "способ сжатия не поддерживается"},
    {ZIP_ER_EOF, "файл неожиданно кончился"},
    {ZIP_ER_INVAL, "недопустимый параметр"},
    {ZIP_ER_NOZIP, "файл не является архивом"},
    {ZIP_ER_INTERNAL, "внутренняя ошибка библиотеки архивов"},
    {ZIP_ER_INCONS, "архив поврежден"},
    {ZIP_ER_REMOVE, "невозможно удалить файл"},
    {ZIP_ER_DELETED, "файл в архиве удален"},
    {ZIP_ER_ENCRNOTSUPP, "способ шифрования не поддерживается"},
    {ZIP_ER_RDONLY, "архив открыт только для чтения"},
    {ZIP_ER_NOPASSWD, "не задан пароль"},
    {ZIP_ER_WRONGPASSWD, "неверный пароль"},
    {ZIP_ER_OPNOTSUPP, "операция не поддерживается"},
    {ZIP_ER_INUSE, "ресурс еще используется"},
    {ZIP_ER_TELL, "ошибка определения позиции в файле"},
    {ZIP_ER_COMPRESSED_DATA, "сжатые данные повреждены"},
    {ZIP_ER_CANCELLED, "операция отменена"},
#ifdef ZIP_ER_DATA_LENGTH
    {ZIP_ER_DATA_LENGTH, "длина данных не совпадает с оглавлением архива"},
#endif
#ifdef ZIP_ER_NOT_ALLOWED
    {ZIP_ER_NOT_ALLOWED, "операция не разрешена"},
#endif
};

// A linear search through a short table; a code it lacks gets the general text with its number,
// e.g. 99 gives "ошибка архива 99".
std::string codeText(int code) {
  for (const ZipError& error : ZipErrors)
    if (error.code == code) return std::string(error.text);
  return "ошибка архива " + std::to_string(code);
}

} // namespace

// A system code of 0 means no detail. For ZIP_ET_SYS the code is an errno value put into words,
// and for ZIP_ET_ZLIB it is the compressor's number. Any other type adds nothing.
std::string zipErrorText(const zip_error_t& error) {
  std::string text = codeText(zip_error_code_zip(&error));
  const int system = zip_error_code_system(&error);
  if (system == 0) return text;
  switch (zip_error_system_type(&error)) {
  case ZIP_ET_SYS: return text + ": " + systemErrorText(system);
  case ZIP_ET_ZLIB: return text + " (код " + std::to_string(system) + ")";
  default: return text;
  }
}

// zip_error_init_with_code takes the system part from errno for codes that have one, so nothing
// that changes errno may run between zip_open and this call. The fini call releases the text
// libzip may have built.
std::string zipOpenErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zipErrorText(error);
  zip_error_fini(&error);
  return text;
}

} // namespace vex
