// The error texts a refused box is recorded and answered with: the code, ": " and the
// description.
#pragma once

#include "texto_numero.h"

#include <QString>

namespace ErrosCaixa {

// Holds the refusal texts as ready strings, with a function where the text carries values of the
// case. In this document the order choice puts them whole into a box's vERRO. Each starts with a
// ten-character code such as ERROR_0001, followed by a colon and a space, so the code can be cut
// off by position. The strings are built during static initialization, so another file's static
// initializer must not count on them.
inline const QString ERRO_0001 = "ERROR_0001: Não leitura de pré-etiqueta na balança";
inline const QString ERRO_0002 = "ERROR_0002: Não leitura de peso na balança";
inline const QString ERRO_0004 = "ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)";
inline const QString ERRO_0005 = "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)";
// Covers two cases of BuscaProduto: no order was found, or the chosen order has no product row.
inline const QString ERRO_0006 = "ERROR_0006: Código sem ordem de produção";
inline const QString ERRO_0008 = "ERROR_0008: Peso abaixo do permitido";
inline const QString ERRO_0009 = "ERROR_0009: Peso acima do permitido";
inline const QString ERRO_0010 = "ERROR_0010: Não leitura de quantidade de peças";
inline const QString ERRO_0011 = "ERROR_0011: Quantidade de peças abaixo do permitido";
inline const QString ERRO_0012 = "ERROR_0012: Quantidade de peças acima do permitido";
// The numbers have gaps (0003, 0007 and 0013 have no text here), so a text cannot be found by
// counting.
inline const QString ERRO_0014 =
    "ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática";
inline const QString ERRO_0015 =
    "ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos";
// Set when the chosen item's situacao_item is "C".
inline const QString ERRO_0016 = "ERROR_0016: Item já concluído!";
// The compiler joins the two literals, and the space that ends the first one keeps "em" and
// "relação" apart.
inline const QString ERRO_0017 =
    "ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em "
    "relação a matéria prima que entrou na produção!";
inline const QString ERRO_0018 = "ERROR_0018: Coleta de amostra não realizada!";
inline const QString ERRO_0019 =
    "ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.";
inline const QString ERRO_0020 = "ERROR_0020: Caixa selecionada para amostra.";
inline const QString ERRO_0021 =
    "ERROR_0021: Esta O.P já atingiu a quantidade de peso programada para este produto!";
// Another order of the destination, ORDEM, still has RESTANTE kg to pack.
inline QString Erro0022(double ordem, double restante)
{
    // Built on each call because it names an order and a weight. The pattern asks for grouped
    // thousands and two decimals, so a remainder of 0.5 keeps both decimal places.
    return "ERROR_0022: Operação não permitida! A O.P ( " + TextoNumero(ordem) + " ), falta pesar "
           + FormatarNumero("#,##0.00", restante) + " Kg, é necessário concluir a mesma!";
}
inline const QString ERRO_0023 = "ERROR_0023: Não leitura de pré-etiqueta na Aplipack";
inline const QString ERRO_0024 = "ERROR_0024: Não foi possível gerar o número da caixa";
inline const QString ERRO_9992 = "ERROR_9992: Erro na impressão da etiqueta testeira";
inline const QString ERRO_9993 = "ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag's divergente";
inline const QString ERRO_9994 = "ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros";
inline const QString ERRO_9995 = "ERROR_9995: Tag referente ao servidor divergente ou não parametrizada";
inline const QString ERRO_9996 =
    "ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada";
inline const QString ERRO_9997 = "ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada";
// The answer of a box whose handling the database interrupted.
inline const QString ERRO_9999 = "ERROR_9999: Erro geral";

} // namespace ErrosCaixa
