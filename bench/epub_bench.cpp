// Time and peak memory of writing an EPUB of many large articles.
int main() {
    return 0;
}
