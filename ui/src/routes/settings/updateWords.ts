// What the version row says of an update that cannot be checked for, and of a verified package the
// package manager must install.

/** The core's reasons a build can never update (it was built without an update address or key). */
export const BUILD_WITHOUT_UPDATES = [
  'این ساخت برنامه نشانی بهروزرسانی ندارد',
  'این ساخت برنامه کلید بهروزرسانی ندارد',
] as const;

const CHECK_FAILED =
  'بررسی بهروزرسانی انجام نشد. اتصال اینترنت و تنظیمات سرور بهروزرسانی را بررسی و دوباره تلاش کنید.';

/**
 * The error box's text for a failed check: the core's own reason when the build cannot update at all
 * (checking the connection would not help), else the advice to check the connection and try again.
 */
export function checkFailureText(reason: unknown): string {
  return BUILD_WITHOUT_UPDATES.find((text) => reason === text) ?? CHECK_FAILED;
}

/** The terminal command that installs the package at `path`, the path quoted for the shell. */
export function aptInstallCommand(path: string): string {
  return `sudo apt install '${path.replaceAll("'", `'\\''`)}'`;
}
