/*
 * Builds a box number from a sequence value, a numeric mask and, on request, a factory code of at
 * least three digits.
 */
#include "numero_caixa.h"

#include "consultas_servidor.h"
#include "texto_numero.h"

QString MontarNumeroCaixa(const QString& conexao, const QString& formato, bool imprimeEmpresa,
                          const QString& codigoFabrica)
{
    const double valor = ProximoValorSequencia(conexao, "VERTO_PCP.SQ_NUMERO_CAIXA");
    const QString numero = FormatarNumero(formato.isEmpty() ? QStringLiteral("00000000") : formato, valor);
    if (!imprimeEmpresa)
        return numero;
    double fabrica = 0;
    if (!LerNumero(codigoFabrica, fabrica))
        return {};
    // Sequence value 123 with the default mask and factory 7 give "00000123007".
    return numero + FormatarNumero(QStringLiteral("000"), fabrica);
}
