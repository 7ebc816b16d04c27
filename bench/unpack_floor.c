/* The floor of a full scan: every member of one packed archive unpacked with the LZO library's
 * bounds-checking decompressor, as the reader unpacks them, and nothing else. One input and one
 * output buffer serve all members. Prints the members and bytes unpacked.
 *
 *   unpack_floor ARCHIVE
 */
#include <lzo1x.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static uint32_t u32(const unsigned char *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: unpack_floor ARCHIVE\n");
        return 2;
    }
    FILE *archive = fopen(argv[1], "rb");
    unsigned char header[8];
    if (archive == NULL || fread(header, 1, 8, archive) != 8 || lzo_init() != LZO_E_OK) {
        fprintf(stderr, "unpack_floor: cannot read %s\n", argv[1]);
        return 2;
    }
    const uint32_t count = u32(header);
    unsigned char *directory = malloc((size_t)count * 28 + 1);
    if (directory == NULL || fread(directory, 28, count, archive) != count) {
        fprintf(stderr, "unpack_floor: %s has no whole directory\n", argv[1]);
        return 2;
    }
    const long dataStart = 8 + 28L * count;
    size_t inCapacity = 0, outCapacity = 0, total = 0;
    unsigned char *in = NULL, *out = NULL;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char *entry = directory + 28 * (size_t)i;
        const size_t packed = u32(entry + 20), unpacked = u32(entry + 24);
        if (packed > inCapacity && (in = realloc(in, inCapacity = packed)) == NULL)
            return 3;
        if (unpacked > outCapacity && (out = realloc(out, outCapacity = unpacked)) == NULL)
            return 3;
        lzo_uint produced = unpacked;
        if (fseek(archive, dataStart + (long)u32(entry + 16), SEEK_SET) != 0 ||
            fread(in, 1, packed, archive) != packed ||
            lzo1x_decompress_safe(in, packed, out, &produced, NULL) != LZO_E_OK ||
            produced != unpacked) {
            fprintf(stderr, "unpack_floor: member %u of %s is damaged\n", i, argv[1]);
            return 1;
        }
        total += produced;
    }
    printf("%u members, %zu bytes\n", count, total);
    return 0;
}
