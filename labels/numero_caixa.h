// Box numbers: the next value of the plant-wide box sequence shaped by the company's number
// format, with the line's factory code appended when the company prints it.
#pragma once

#include <QString>

// FORMATO: the company's numeric mask ("00000000" when empty). Raises EErro when the sequence
// cannot be read; returns an empty text when the factory code is needed and is not a number.
QString MontarNumeroCaixa(const QString& conexao, const QString& formato, bool imprimeEmpresa,
                          const QString& codigoFabrica);
