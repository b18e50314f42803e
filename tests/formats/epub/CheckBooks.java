// Runs EPUBCheck on every book named on the command line in one Java
// virtual machine (starting one per book would cost seconds each). A book
// passes with no error and no warning; the exit status is the number of
// books that did not pass, at most 100.
import com.adobe.epubcheck.tool.EpubChecker;

public class CheckBooks {
  public static void main(String[] args) {
    int failed = 0;
    for (String book : args) {
      int status = new EpubChecker().run(new String[] {book, "--failonwarnings", "-w"});
      if (status != 0) {
        System.out.println("FAILED: " + book);
        failed++;
      }
    }
    System.out.println(args.length + " books checked, " + failed + " failed");
    System.exit(Math.min(failed, 100));
  }
}
