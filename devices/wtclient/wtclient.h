// The PLC tag client library (libwtclient.so): eleven functions with C linkage through which the
// station reads and writes the tags of a conveyor's PLC. The library reaches the PLC over Modbus
// TCP; a tag map file names the holding register of each tag. The station loads it at run time.
//
// Server name (ConnectOPC): "HOST:PORT" of the PLC's Modbus TCP server (PORT 502 when left out).
// Tag map: the file named by the environment variable WTCLIENT_MAPA_TAGS, else "wtclient.tags"
// beside the library. One tag a line, "#" starts a comment:
//     NAME = REGISTER                  an integer tag: one holding register (0 to 65535)
//     NAME = REGISTER, texto, LENGTH   a text tag: LENGTH characters in ceil(LENGTH / 2)
//                                      registers, two Latin-1 characters a register (the first in
//                                      the high byte), NUL-padded; read up to the first NUL
// Names are compared without regard to case. An item "BASE[i]" that the map does not name is the
// integer tag at BASE's register plus i. An item "BASE[a..b]" that the map does not name (a <= b,
// at most 42 tags) is the run of the integer tags BASE[a] to BASE[b], each found as above, read
// together, consecutive registers in one Modbus request: "DADOS[0..31]" over DADOS = 10 reads
// registers 10 to 41 at once. Its value is a text, the tags' values in decimal separated by
// commas ("48,49,0"); a run cannot be written.
// Values travel in TValorOPC. Writing a text to an integer tag stores the text's whole number
// (an error when it is not one); reading an integer tag gives its decimal text in the texto field
// as well as the number.
// After a failed call the library connects again by itself at the next call (a PLC restarted or
// a cable pulled back in): the connection handle stays valid until DisconnectOPC.
#pragma once

#include <cstdint>

extern "C" {

// A tag's value. tipo: 0 empty, 1 integer (inteiro), 2 text (texto, NUL-terminated).
struct TValorOPC {
    std::int32_t tipo;
    std::int32_t inteiro;
    char texto[256];
};

// Quality of a value read: good, or bad when the read failed.
enum : std::int16_t { QualidadeOPCBoa = 192, QualidadeOPCRuim = 0 };

// A connection handle; -1 on failure (server name not understood, tag map unreadable, PLC not
// reachable).
std::int32_t ConnectOPC(const char* maquina, const char* servidor, std::int32_t bufferizar);
std::int32_t AddOPCGroup(std::int32_t conexao, const char* grupo, std::int32_t* taxaAtualizacao, float* bandaMorta);
// Number of tags the map offers; GetOPCItemName copies the name of tag INDICE (from 0) into NOME.
std::int32_t NumberOfOPCItems(std::int32_t conexao);
void GetOPCItemName(std::int32_t conexao, std::int32_t indice, char* nome, std::int32_t tamanho);
// An item handle; -1 when the name is not a tag of the map.
std::int32_t AddOPCItem(std::int32_t conexao, std::int32_t grupo, const char* item);
// 0 on success; otherwise non-zero (1 a handle not registered, 3 the PLC not reached or refusing
// the request), QUALIDADE bad and VALOR empty. HORARIO is a Windows file time (100 ns units since
// 1601-01-01 UTC) of the reading.
std::int32_t ReadOPCItem(std::int32_t conexao, std::int32_t grupo, std::int32_t item, TValorOPC* valor,
                         std::int64_t* horario, std::int16_t* qualidade);
// HORARIO as an OLE date (days since 1899-12-30, local time).
void ConvertFileTimeToVBDate(const std::int64_t* horario, double* data);
// 0 on success; non-zero when the value could not be written (1 a handle not registered, 2 a value
// the tag cannot hold or a run, 3 the PLC not reached or refusing the request).
std::int32_t WriteOPCItem(std::int32_t conexao, std::int32_t grupo, std::int32_t item, const TValorOPC* valor,
                          std::int32_t reservado);
void RemoveOPCItem(std::int32_t conexao, std::int32_t grupo, std::int32_t item);
void RemoveOPCGroup(std::int32_t conexao, std::int32_t grupo);
void DisconnectOPC(std::int32_t conexao);

} // extern "C"
