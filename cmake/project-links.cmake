# Where the project is published: its home page, and the README's screenshots as the AppStream metadata shows them.
# The Linux and Windows packages both link to it from here.
set(MELVORA_HOMEPAGE https://melvora.invalid)
set(MELVORA_SCREENSHOTS_URL ${MELVORA_HOMEPAGE}/docs/screenshots)
