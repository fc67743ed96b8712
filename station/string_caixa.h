// The fields of a box string as the conveyor sends it: the product code in positions 1-9, the
// pre-label in 10-19, temperature 20, line type 21, pieces 23-24, then "%" and the gross weight in
// grams from position 26, ended by "g".
#pragma once

#include <QString>
#include <optional>

namespace StringCaixa {

QString CodigoProduto(const QString& caixa);
QString PreEtiqueta(const QString& caixa);
QString Temperatura(const QString& caixa);
QString TipoLinha(const QString& caixa);
QString Pecas(const QString& caixa);
// The weight field without its "g" (grams, as sent).
QString Gramas(const QString& caixa);
// Every numeric field is plain digits: a sign, a blank, a decimal point or a comma in it makes
// the field unreadable.
// The product code as a number other than zero; none when the string holds none.
std::optional<double> NumeroProduto(const QString& caixa);
// The pre-label id as a number other than zero; none when the string holds none.
std::optional<double> NumeroPreEtiqueta(const QString& caixa);
// The piece count; none when the field is neither blank nor digits, 0 when it is blank.
std::optional<double> NumeroPecas(const QString& caixa);
// The gross weight in kilograms when it is whole grams above zero.
std::optional<double> PesoBruto(const QString& caixa);

} // namespace StringCaixa
