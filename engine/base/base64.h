#pragma once

namespace tessera {

// Decodes standard Base64 (A-Z, a-z, 0-9, "+", "/"); other bytes are skipped and the first "=" ends the
// input. out receives a new buffer of inLength * 3 / 4 + 1 bytes from malloc (free it with free()); the
// result is the number of bytes written. A lone character before "=" is an error: the buffer is freed, out is
// null and the result 0. An incomplete last group without "=" is dropped without error.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

}  // namespace tessera
