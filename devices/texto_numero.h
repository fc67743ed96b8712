// Text and number helpers of the device routines: digits of a text, numbers read from device and
// box texts, numbers written in their shortest form, and numeric picture masks.
#pragma once

#include <QString>

// The characters 0 to 9 of TEXTO, in order.
QString SomenteNumeros(const QString& Texto);

// TEXTO as a number, PADRAO when it is not one. The workstation's regional decimal separator is
// the decimal separator and the other of comma and full stop a thousands separator, dropped
// (with a decimal comma "1.234,5" gives 1234.5; with a decimal point "1,234.5" gives 1234.5).
double ConverterNumero(const QString& Texto, double Padrao);

// TEXTO as a number written with the workstation's regional decimal separator (blanks, an
// optional sign, digits with at most one separator, blanks); false for anything else, the empty
// text and thousands separators included.
bool LerNumeroRegional(const QString& texto, double& valor);

// Reads a decimal number (optional sign, digits, optional fraction after a comma or a full stop,
// blanks around it allowed) the same way whatever the workstation's locale; false when TEXTO is
// not such a number.
bool LerNumero(const QString& texto, double& valor);

// VALOR in its shortest decimal form (up to 15 significant digits, no thousands separator), with
// a full stop as decimal separator: 12345, 20.5, 0.1.
QString TextoNumero(double valor);

// VALOR formatted with a numeric picture MASCARA: "0" a digit always printed, "#" a digit printed
// only when significant, "." the decimal point, "," thousands grouping, text in single or double
// quotes and any other character copied as it stands; a value wider than the mask is printed in
// full; the fraction is rounded half away from zero. Separators in the result are the
// workstation's regional ones ("#,##0.00" gives 1.234,50 with a decimal comma).
QString FormatarNumero(const QString& mascara, double valor);
